/*
 * Reads and writes a build configuration and looks up its text overrides. fromJson fills the
 * general configuration and the localizations through DesignJson and keeps texts_model only when
 * it is an object.
 */
#include "BuildConfig.h"

BuildConfig BuildConfig::fromJson(const JsonReader& reader) {
    BuildConfig model;
    DesignJson::read(reader, "general_config", model.generalConfig);
    DesignJson::read(reader, "localizations", model.localizations);
    // Without texts_model the field stays the empty object it starts as.
    if (const auto texts = reader.optionalObject("texts_model"))
        model.textsModel = texts->json();
    return model;
}

Json BuildConfig::toJson() const {
    Json json = Json::object();
    json["general_config"] = generalConfig.toJson();
    json["localizations"] = DesignJson::toValue(localizations);
    json["texts_model"] = textsModel;
    return json;
}

std::optional<QString> BuildConfig::getTranslate(const QString& key) const {
    const JsonReader texts(textsModel, QStringLiteral("texts_model"));
    const QByteArray name = key.toUtf8();
    if (!texts.has(name.constData()))
        return std::nullopt;
    // A plain text applies whatever the language.
    if (texts.raw(name.constData()).is_string())
        return texts.string(name.constData());
    const auto byLanguage = texts.optionalObject(name.constData());
    if (!byLanguage)
        texts.fail(name.constData(), "a text or an object by language");
    // An object without "ru" gives nullopt.
    return byLanguage->optionalString("ru");
}
