/*
 * Reads both staff settings with the optional accessors, so a missing key stays unset instead of
 * failing, and toJson writes only the set ones; an answer without either key encodes as {}.
 */
#pragma once

#include "JsonReader.h"

// Staff settings sent by the back end; absent values are left out when encoding.
class TerminalConfigData : public JsonSerializableModel {
public:
    std::optional<qint64> sessionTimeoutMinutes;
    std::optional<QString> settingsPin;

    static TerminalConfigData fromJson(const JsonReader& reader) {
        TerminalConfigData model;
        model.sessionTimeoutMinutes = reader.optionalInteger("session_timeout_minutes");
        // settings_pin is a key SecretMask masks in logged JSON.
        model.settingsPin = reader.optionalString("settings_pin");
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        if (sessionTimeoutMinutes)
            json["session_timeout_minutes"] = *sessionTimeoutMinutes;
        if (settingsPin)
            json["settings_pin"] = settingsPin->toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("TerminalConfigData"); }
};
