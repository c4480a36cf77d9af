/*
 * Wraps the optional staff settings under "data". A missing "data" leaves it unset, and toJson
 * then writes an empty object.
 */
#pragma once

#include "TerminalConfigData.h"

// The terminal configuration of a connect answer; "data" is left out when there is none.
class TerminalConfig : public JsonSerializableModel {
public:
    std::optional<TerminalConfigData> data;

    struct Changes {
        // Two levels: an unset member keeps the current data, while one holding an empty optional
        // clears it, e.g. copyWith({.data = std::optional<TerminalConfigData>{}}) removes the
        // settings.
        std::optional<std::optional<TerminalConfigData>> data = std::nullopt;
    };
    TerminalConfig copyWith(Changes changes) const {
        TerminalConfig copy = *this;
        if (changes.data)
            copy.data = std::move(*changes.data);
        return copy;
    }

    static TerminalConfig fromJson(const JsonReader& reader) {
        TerminalConfig model;
        if (const auto data = reader.optionalObject("data"))
            model.data = TerminalConfigData::fromJson(*data);
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        if (data)
            json["data"] = data->toJson();
        return json;
    }
    QString typeName() const override { return QStringLiteral("TerminalConfig"); }
};
