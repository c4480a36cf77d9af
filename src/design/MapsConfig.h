/*
 * Holds five map settings as plain strings under their JSON keys, with no checks or conversion of
 * their values.
 */
#pragma once

#include "DesignJson.h"
#include "DesignRecord.h"

// "maps": map settings of the brand's other applications, carried unchanged.
class MapsConfig : public DesignRecord<MapsConfig> {
public:
    QString mapService;
    QString homescreenMap;
    QString mapStyle;
    QString apiKey;
    QString yandexWebApiKey;

    // Self may be const or non-const, so this one key list serves both reading and assigning the
    // fields.
    template <typename Self, typename Visit>
    static void forEachField(Self& model, Visit&& visit) {
        visit("map_service", model.mapService);
        visit("homescreen_map", model.homescreenMap);
        visit("map_style", model.mapStyle);
        visit("api_key", model.apiKey);
        visit("yandex_web_api_key", model.yandexWebApiKey);
    }

    QString typeName() const override { return QStringLiteral("MapsConfig"); }
};
