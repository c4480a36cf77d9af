/*
 * The connect request body: a list of Attribute objects under "attributes". Each element is
 * decoded with Attribute::fromJson, and toJson always writes the key, as an empty array when there
 * are no attributes.
 */
#pragma once

#include "Attribute.h"

#include <vector>

// The body of the connect call.
class ConnectData : public JsonSerializableModel {
public:
    std::vector<Attribute> attributes;

    static ConnectData fromJson(const JsonReader& reader) {
        ConnectData model;
        for (const JsonReader& item : reader.objects("attributes"))
            model.attributes.push_back(Attribute::fromJson(item));
        return model;
    }
    Json toJson() const override {
        Json items = Json::array();
        for (const Attribute& attribute : attributes)
            items.push_back(attribute.toJson());
        Json json = Json::object();
        json["attributes"] = std::move(items);
        return json;
    }
    QString typeName() const override { return QStringLiteral("ConnectData"); }
};
