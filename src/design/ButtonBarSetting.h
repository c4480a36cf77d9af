#pragma once

#include "DesignJson.h"

// An item of "button_bar_settings", carried unchanged.
class ButtonBarSetting : public JsonSerializableModel {
public:
    QString link;
    std::optional<Json> labels;

    static ButtonBarSetting fromJson(const JsonReader& reader) {
        ButtonBarSetting model;
        DesignJson::read(reader, "link", model.link);
        DesignJson::read(reader, "labels", model.labels);
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["link"] = link.toStdString();
        DesignJson::write(json, "labels", labels);
        return json;
    }
    QString typeName() const override { return QStringLiteral("ButtonBarSetting"); }
};
