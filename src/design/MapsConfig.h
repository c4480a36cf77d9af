#pragma once

#include "DesignJson.h"

// "maps": map settings of the brand's other applications, carried unchanged.
class MapsConfig : public JsonSerializableModel {
public:
    QString mapService;
    QString homescreenMap;
    QString mapStyle;
    QString apiKey;
    QString yandexWebApiKey;

    template <typename Self, typename Visit>
    static void forEachField(Self& model, Visit&& visit) {
        visit("map_service", model.mapService);
        visit("homescreen_map", model.homescreenMap);
        visit("map_style", model.mapStyle);
        visit("api_key", model.apiKey);
        visit("yandex_web_api_key", model.yandexWebApiKey);
    }

    static MapsConfig fromJson(const JsonReader& reader) {
        MapsConfig model;
        forEachField(model, [&](const char* key, auto& field) { DesignJson::read(reader, key, field); });
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        forEachField(*this, [&](const char* key, const auto& field) { DesignJson::write(json, key, field); });
        return json;
    }
    QString typeName() const override { return QStringLiteral("MapsConfig"); }
};
