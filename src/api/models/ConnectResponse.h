/*
 * Decodes the connect answer into typed broker and terminal settings while keeping "attributes"
 * and "tasks" as the raw arrays received. toJson writes those back unchanged, so storing and
 * reloading loses nothing. copyWith gives an edited copy and leaves the original as it is.
 */
#pragma once

#include "RabbitMQConfig.h"
#include "TerminalConfig.h"

// The answer of the connect call; stored whole (it holds the broker password and the PIN).
class ConnectResponse : public JsonSerializableModel {
public:
    QString id;
    qint64 number = 0;
    RabbitMQConfig rabbitMqConfig;
    TerminalConfig config;
    Json attributes = Json::array(); // elements as received
    Json tasks = Json::array();      // elements as received

    // Each set member replaces that field in the copy; an unset one keeps the original, so a field
    // can be replaced but never cleared this way. For example copyWith({.number = 7}) yields an
    // otherwise identical answer numbered 7.
    struct Changes {
        std::optional<QString> id = std::nullopt;
        std::optional<qint64> number = std::nullopt;
        std::optional<RabbitMQConfig> rabbitMqConfig = std::nullopt;
        std::optional<TerminalConfig> config = std::nullopt;
        std::optional<Json> attributes = std::nullopt;
        std::optional<Json> tasks = std::nullopt;
    };
    ConnectResponse copyWith(Changes changes) const {
        ConnectResponse copy = *this;
        if (changes.id)
            copy.id = std::move(*changes.id);
        if (changes.number)
            copy.number = *changes.number;
        if (changes.rabbitMqConfig)
            copy.rabbitMqConfig = std::move(*changes.rabbitMqConfig);
        if (changes.config)
            copy.config = std::move(*changes.config);
        if (changes.attributes)
            copy.attributes = std::move(*changes.attributes);
        if (changes.tasks)
            copy.tasks = std::move(*changes.tasks);
        return copy;
    }

    static ConnectResponse fromJson(const JsonReader& reader) {
        ConnectResponse model;
        model.id = reader.string("id");
        model.number = reader.integer("number");
        // The broker password and the config's settings_pin end up in these nested models;
        // SecretMask masks both keys when this JSON is logged.
        model.rabbitMqConfig = RabbitMQConfig::fromJson(reader.object("rabbit_mq_config"));
        model.config = TerminalConfig::fromJson(reader.object("config"));
        model.attributes = reader.array("attributes");
        model.tasks = reader.array("tasks");
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["id"] = id.toStdString();
        json["number"] = number;
        json["rabbit_mq_config"] = rabbitMqConfig.toJson();
        json["config"] = config.toJson();
        json["attributes"] = attributes;
        json["tasks"] = tasks;
        return json;
    }
    QString typeName() const override { return QStringLiteral("ConnectResponse"); }
};
