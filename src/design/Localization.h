#pragma once

#include "Brand.h"

// A regional variant of the build: its server, design configuration and brands.
class Localization : public JsonSerializableModel {
public:
    QString name;
    QString serverUrl;
    DesignConfig config;
    QStringList associatedDomains;
    std::vector<Brand> brands;

    template <typename Self, typename Visit>
    static void forEachField(Self& c, Visit&& visit) {
        visit("name", c.name);
        visit("server_url", c.serverUrl);
        visit("config", c.config);
        visit("associated_domains", c.associatedDomains);
        visit("brands", c.brands);
    }

    // Reading completes "server_url" with a trailing "/"; building one in code does not.
    static Localization fromJson(const JsonReader& reader) {
        Localization model;
        forEachField(model, [&](const char* key, auto& field) { DesignJson::read(reader, key, field); });
        if (!model.serverUrl.endsWith(QLatin1Char('/')))
            model.serverUrl += QLatin1Char('/');
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        forEachField(*this, [&](const char* key, const auto& field) { DesignJson::write(json, key, field); });
        return json;
    }
    QString typeName() const override { return QStringLiteral("Localization"); }
};
