/*
 * Builds preset schemas and the records that are read, written, filled and merged against them. A
 * record's DesignSlots are made from the schema's key lists, so slot i is role i of the schema,
 * and the record keeps only a pointer to its schema.
 */
#include "DesignPresetRecord.h"

namespace {
template <typename Role>
std::vector<const char*> keysOf(const std::vector<Role>& roles) {
    std::vector<const char*> keys;
    for (const auto& role : roles)
        keys.push_back(role.key);
    return keys;
}

// No theme picks the fallback column; classic basic_1, for example, gives 0xFF080808 with light
// and 0xFFF8F8F8 with dark.
QRgb themeValue(const PresetColorRole& role, std::optional<ColorTheme> theme) {
    if (!theme)
        return role.fallback;
    return *theme == ColorTheme::dark ? role.dark : role.light;
}
} // namespace

// The key lists are built from the members, not the moved-from parameters; this relies on styles
// and colors being declared before styleKeys and colorKeys.
PresetSchema::PresetSchema(const char* name, const char* typeName, std::vector<PresetStyleRole> styles,
                           std::vector<PresetColorRole> colors)
    : name(name)
    , typeName(typeName)
    , styles(std::move(styles))
    , colors(std::move(colors))
    , styleKeys(keysOf(this->styles))
    , colorKeys(keysOf(this->colors)) {}

DesignPresetRecord::DesignPresetRecord(const PresetSchema& schema)
    : styles(schema.styleKeys)
    , colors(schema.colorKeys)
    , m_schema(&schema) {}

void DesignPresetRecord::read(const JsonReader& reader) {
    styles.read(reader);
    colors.read(reader);
    const auto byLanguage = reader.optionalObject("languages");
    if (!byLanguage)
        return;
    // An empty "languages" object still yields a present, empty map, which resolvedOver keeps
    // rather than replacing.
    languages.emplace();
    for (const auto& [code, value] : byLanguage->json().items()) {
        const JsonReader overrides(value, byLanguage->pathOf(code.c_str()));
        NamedValues<std::optional<TextStyle>> entries;
        for (const auto& [key, style] : value.items()) {
            // Keys that are not text-style slots of this preset, such as colour keys, are skipped
            // under a language.
            if (styles.slotOf(key) < 0)
                continue;
            std::optional<TextStyle> entry;
            DesignJson::read(overrides, key.c_str(), entry);
            entries.emplace_back(QString::fromStdString(key), std::move(entry));
        }
        languages->emplace_back(QString::fromStdString(code), std::move(entries));
    }
}

Json DesignPresetRecord::toJson() const {
    Json json = Json::object();
    styles.write(json);
    if (languages) {
        Json byLanguage = Json::object();
        for (const auto& [code, entries] : *languages) {
            Json overrides = Json::object();
            for (const auto& [key, style] : entries)
                overrides[key.toStdString()] = style ? style->toJson() : Json(nullptr);
            byLanguage[code.toStdString()] = std::move(overrides);
        }
        json["languages"] = std::move(byLanguage);
    }
    colors.write(json);
    return json;
}

DesignPresetRecord DesignPresetRecord::builtIn(const PresetSchema& schema, std::optional<ColorTheme> theme) {
    DesignPresetRecord record(schema);
    for (std::size_t i = 0; i < schema.styles.size(); ++i)
        record.styles.set(i, schema.styles[i].value);
    for (std::size_t i = 0; i < schema.colors.size(); ++i)
        record.colors.set(i, QColor::fromRgba(themeValue(schema.colors[i], theme)));
    // The fallback record carries an empty language map; the theme sets have none.
    if (!theme)
        record.languages.emplace();
    return record;
}

DesignPresetRecord DesignPresetRecord::resolvedOver(const DesignPresetRecord& fallback) const {
    DesignPresetRecord record = *this;
    record.styles.fillFrom(fallback.styles);
    record.colors.fillFrom(fallback.colors);
    // Languages come whole from the fallback only when this record has none; they are not merged
    // per language.
    if (!record.languages)
        record.languages = fallback.languages;
    return record;
}
