#pragma once

#include "GeneralConfig.h"
#include "Localization.h"

// The white-label build configuration of one customer: "general_config", "localizations" and the
// UI text overrides "texts_model".
class BuildConfig : public JsonSerializableModel {
public:
    GeneralConfig generalConfig;
    std::vector<Localization> localizations;
    Json textsModel = Json::object();

    static BuildConfig fromJson(const JsonReader& reader);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("BuildConfig"); }

    // The override text of a translation key in "ru": a text value as it is, an object's "ru" entry,
    // or null when absent. Throws JsonDecodeError for a value of another type.
    std::optional<QString> getTranslate(const QString& key) const;
};
