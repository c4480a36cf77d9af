#pragma once

#include "DesignJson.h"

// A value of "category_schedule", carried unchanged.
class TimeInterval : public JsonSerializableModel {
public:
    QString from;
    QString to;

    static TimeInterval fromJson(const JsonReader& reader) {
        TimeInterval model;
        DesignJson::read(reader, "from", model.from);
        DesignJson::read(reader, "to", model.to);
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["from"] = from.toStdString();
        json["to"] = to.toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("TimeInterval"); }
};
