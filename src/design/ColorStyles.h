#pragma once

#include "DesignSlots.h"

// "color_styles": colours that override the roles of the active preset with the same key.
class ColorStyles : public JsonSerializableModel {
public:
    static const std::vector<const char*>& keyList();

    DesignSlots<QColor> colors{keyList()};

    static ColorStyles fromJson(const JsonReader& reader) {
        ColorStyles model;
        model.colors.read(reader);
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        colors.write(json);
        return json;
    }
    QString typeName() const override { return QStringLiteral("ColorStyles"); }
};
