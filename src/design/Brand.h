/*
 * A brand record whose forEachField hands each field with its JSON key (name, company_name, slug,
 * config) to a visitor; config nests a whole design configuration.
 */
#pragma once

#include "DesignConfig.h"
#include "DesignRecord.h"

// One brand of a localization, with its own design configuration.
class Brand : public DesignRecord<Brand> {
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

    QString typeName() const override { return QStringLiteral("Brand"); }
};
