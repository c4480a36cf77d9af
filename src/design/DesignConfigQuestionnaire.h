#pragma once

#include "DesignJson.h"

// "questionnaire": profile questions of the brand's other applications, carried unchanged.
class DesignConfigQuestionnaire : public JsonSerializableModel {
public:
    std::optional<Json> sex;
    std::optional<Json> email;
    std::optional<Json> lastName;
    std::optional<Json> birthDate;
    std::optional<Json> firstName;

    template <typename Self, typename Visit>
    static void forEachField(Self& model, Visit&& visit) {
        visit("sex", model.sex);
        visit("email", model.email);
        visit("last_name", model.lastName);
        visit("birth_date", model.birthDate);
        visit("first_name", model.firstName);
    }

    static DesignConfigQuestionnaire fromJson(const JsonReader& reader) {
        DesignConfigQuestionnaire model;
        forEachField(model, [&](const char* key, auto& field) { DesignJson::read(reader, key, field); });
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        forEachField(*this, [&](const char* key, const auto& field) { DesignJson::write(json, key, field); });
        return json;
    }
    QString typeName() const override { return QStringLiteral("DesignConfigQuestionnaire"); }
};
