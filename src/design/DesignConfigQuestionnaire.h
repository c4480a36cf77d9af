/*
 * The questionnaire record: five raw JSON fields handed to the visitor under snake_case keys in
 * the order sex, email, last_name, birth_date, first_name.
 */
#pragma once

#include "DesignJson.h"
#include "DesignRecord.h"

// "questionnaire": profile questions of the brand's other applications, carried unchanged.
class DesignConfigQuestionnaire : public DesignRecord<DesignConfigQuestionnaire> {
public:
    // Each field accepts any JSON type as given; an absent key leaves it empty.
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

    QString typeName() const override { return QStringLiteral("DesignConfigQuestionnaire"); }
};
