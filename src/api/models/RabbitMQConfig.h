/*
 * Carries the broker login as five text fields whose keys match their member names, written back
 * by toJson exactly as read.
 */
#pragma once

#include "JsonReader.h"

// The broker account of this component. The port is a text; the password is a credential.
class RabbitMQConfig : public JsonSerializableModel {
public:
    QString user;
    QString password;
    QString vhost;
    QString host;
    // Kept as text both ways, so a caller that connects has to convert it and cope with text that
    // is not a number.
    QString port;

    static RabbitMQConfig fromJson(const JsonReader& reader) {
        RabbitMQConfig model;
        model.user = reader.string("user");
        // Held in plain text here; "password" is a key SecretMask masks in logged JSON.
        model.password = reader.string("password");
        model.vhost = reader.string("vhost");
        model.host = reader.string("host");
        model.port = reader.string("port");
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["user"] = user.toStdString();
        json["password"] = password.toStdString();
        json["vhost"] = vhost.toStdString();
        json["host"] = host.toStdString();
        json["port"] = port.toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("RabbitMQConfig"); }
};
