#pragma once

#include "DesignConfig.h"

// One brand of a localization, with its own design configuration.
class Brand : public JsonSerializableModel {
public:
    QString name;
    QString companyName;
    QString slug;
    DesignConfig config;

    template <typename Self, typename Visit>
    static void forEachField(Self& c, Visit&& visit) {
        visit("name", c.name);
        visit("company_name", c.companyName);
        visit("slug", c.slug);
        visit("config", c.config);
    }

    static Brand fromJson(const JsonReader& reader) {
        Brand model;
        forEachField(model, [&](const char* key, auto& field) { DesignJson::read(reader, key, field); });
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        forEachField(*this, [&](const char* key, const auto& field) { DesignJson::write(json, key, field); });
        return json;
    }
    QString typeName() const override { return QStringLiteral("Brand"); }
};
