/*
 * Holds the terminal group's id and name as text under the keys "id" and "name". toJson writes
 * exactly the keys fromJson reads, so the value survives storing and reloading.
 */
#pragma once

#include "JsonReader.h"

// Pairing identity: the POS terminal group.
class IikoTerminalGroup : public JsonSerializableModel {
public:
    QString id;
    QString name;

    static IikoTerminalGroup fromJson(const JsonReader& reader) {
        IikoTerminalGroup model;
        model.id = reader.string("id");
        model.name = reader.string("name");
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["id"] = id.toStdString();
        json["name"] = name.toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("IikoTerminalGroup"); }
};
