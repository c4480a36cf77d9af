/*
 * Carries one tab bar item between JSON and the model: fromJson reads its four keys, and toJson
 * writes the same keys back, with order always written as a whole number.
 */
#pragma once

#include "DesignJson.h"

#include <cmath>

// An item of "tapbar_settings", carried unchanged.
class TapBarSetting : public JsonSerializableModel {
public:
    QString deeplink;
    QString icon;
    QString iconActive;
    qint64 order = 0;

    static TapBarSetting fromJson(const JsonReader& reader) {
        TapBarSetting model;
        DesignJson::read(reader, "deeplink", model.deeplink);
        DesignJson::read(reader, "icon", model.icon);
        DesignJson::read(reader, "icon_active", model.iconActive);
        // A missing order is 0, and a NaN or infinite one also becomes 0. A fraction is cut toward
        // zero, so 2.9 gives 2 and -1.5 gives -1.
        const double order = DesignJson::number(reader, "order").value_or(0);
        model.order = std::isfinite(order) ? qint64(std::trunc(order)) : 0;
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["deeplink"] = deeplink.toStdString();
        json["icon"] = icon.toStdString();
        json["icon_active"] = iconActive.toStdString();
        json["order"] = order;
        return json;
    }
    QString typeName() const override { return QStringLiteral("TapBarSetting"); }
};
