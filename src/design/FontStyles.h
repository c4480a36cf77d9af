#pragma once

#include "DesignSlots.h"

// "font_styles": text styles that override the roles of the active preset with the same key.
class FontStyles : public JsonSerializableModel {
public:
    static const std::vector<const char*>& keyList();

    DesignSlots<TextStyle> styles{keyList()};

    static FontStyles fromJson(const JsonReader& reader) {
        FontStyles model;
        model.styles.read(reader);
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        styles.write(json);
        return json;
    }
    QString typeName() const override { return QStringLiteral("FontStyles"); }
};
