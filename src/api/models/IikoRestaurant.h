/*
 * Holds the restaurant's name, company and address as text under "name", "company_name" and
 * "address". toJson writes the same keys fromJson reads, so a stored pairing reads back unchanged.
 */
#pragma once

#include "JsonReader.h"

// Pairing identity: the restaurant.
class IikoRestaurant : public JsonSerializableModel {
public:
    QString name;
    QString companyName;
    QString address;

    static IikoRestaurant fromJson(const JsonReader& reader) {
        IikoRestaurant model;
        model.name = reader.string("name");
        // The only field whose key differs from its member name.
        model.companyName = reader.string("company_name");
        model.address = reader.string("address");
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["name"] = name.toStdString();
        json["company_name"] = companyName.toStdString();
        json["address"] = address.toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("IikoRestaurant"); }
};
