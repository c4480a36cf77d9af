#pragma once

#include "Brand.h"
#include "DesignRecord.h"

// A regional variant of the build: its server, design configuration and brands.
class Localization : public DesignRecord<Localization> {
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
        Localization model = DesignRecord::fromJson(reader);
        if (!model.serverUrl.endsWith(QLatin1Char('/')))
            model.serverUrl += QLatin1Char('/');
        return model;
    }
    QString typeName() const override { return QStringLiteral("Localization"); }
};
