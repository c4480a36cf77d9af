#pragma once

#include "DesignJson.h"

// A configuration record whose fields are listed once, in key order, by
// `template <typename S, typename Visit> static void forEachField(S& self, Visit&& visit)`;
// reading and writing follow that list.
template <typename Self>
class DesignRecord : public JsonSerializableModel {
public:
    static Self fromJson(const JsonReader& reader) {
        Self model;
        Self::forEachField(model,
                           [&](const char* key, auto& field) { DesignJson::read(reader, key, field); });
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        Self::forEachField(static_cast<const Self&>(*this),
                           [&](const char* key, const auto& field) { DesignJson::write(json, key, field); });
        return json;
    }
};
