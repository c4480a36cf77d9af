/*
 * Carries the data of an "update_config" message (terminal id, component key, configuration) to
 * and from JSON.
 */
#pragma once

#include "TerminalConfigData.h"

// A new terminal configuration for this component, from an "update_config" message.
class UpdateConfigData : public JsonSerializableModel {
public:
    QString terminalId;
    QString key;
    TerminalConfigData data;

    static UpdateConfigData fromJson(const JsonReader& reader) {
        UpdateConfigData model;
        model.terminalId = reader.string("terminal_id");
        model.key = reader.string("key");
        // fromJson and toJson use the same three keys, so a written model reads back the same.
        model.data = TerminalConfigData::fromJson(reader.object("data"));
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["terminal_id"] = terminalId.toStdString();
        json["key"] = key.toStdString();
        json["data"] = data.toJson();
        return json;
    }
    QString typeName() const override { return QStringLiteral("UpdateConfigData"); }
};
