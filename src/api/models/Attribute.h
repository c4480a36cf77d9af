/*
 * One key–value pair carried as text under the JSON keys "key" and "value"; fromJson and toJson
 * use the same keys, so an attribute reads back unchanged.
 */
#pragma once

#include "JsonReader.h"

// One attribute of a connect call: a key and its text value.
class Attribute : public JsonSerializableModel {
public:
    QString key;
    QString value;

    Attribute() = default;
    // Used by fromJson to build the pair directly.
    Attribute(QString key, QString value)
        : key(std::move(key))
        , value(std::move(value)) {}

    static Attribute fromJson(const JsonReader& reader) {
        return {reader.string("key"), reader.string("value")};
    }
    Json toJson() const override {
        Json json = Json::object();
        json["key"] = key.toStdString();
        json["value"] = value.toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("Attribute"); }
};
