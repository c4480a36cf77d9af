#pragma once

#include "ColorStyles.h"
#include "FontStyles.h"

#include <QRgb>

// One preset's roles: the JSON key of each role, its name for the views and its built-in values.
struct PresetStyleRole {
    const char* key;
    const char* role;
    TextStyle value;
};

struct PresetColorRole {
    const char* key;
    const char* role;
    QRgb fallback;
    QRgb light;
    QRgb dark;
};

struct PresetSchema {
    PresetSchema(const char* name, const char* typeName, std::vector<PresetStyleRole> styles,
                 std::vector<PresetColorRole> colors);

    const char* name; // "basic", "classic" or "modern"
    const char* typeName;
    std::vector<PresetStyleRole> styles;
    std::vector<PresetColorRole> colors;
    std::vector<const char*> styleKeys;
    std::vector<const char*> colorKeys;
};

// Per-language text-style overrides: language code to text-style key to a style or null.
using PresetLanguages = NamedValues<NamedValues<std::optional<TextStyle>>>;

// The text-style and colour roles of one preset as the configuration gives them; any role may be
// empty. Written as the text styles, then "languages", then the colours, each only when set.
class DesignPresetRecord : public JsonSerializableModel {
public:
    explicit DesignPresetRecord(const PresetSchema& schema);

    const PresetSchema& schema() const { return *m_schema; }

    DesignSlots<TextStyle> styles;
    DesignSlots<QColor> colors;
    std::optional<PresetLanguages> languages;

    void read(const JsonReader& reader);
    Json toJson() const override;
    QString typeName() const override { return QString::fromUtf8(m_schema->typeName); }

    // Every role filled with the built-in values: the fallback set, or the set of a colour theme.
    static DesignPresetRecord builtIn(const PresetSchema& schema, std::optional<ColorTheme> theme);
    // Each role from this record, or from `fallback` where this one is empty.
    DesignPresetRecord resolvedOver(const DesignPresetRecord& fallback) const;
    bool isResolved() const { return styles.isComplete() && colors.isComplete(); }

    bool operator==(const DesignPresetRecord& other) const {
        return m_schema == other.m_schema && styles == other.styles && colors == other.colors &&
               languages == other.languages;
    }

private:
    const PresetSchema* m_schema;
};

// The optional record of one preset (`DesignConfigBasicOptional` and its kin).
template <typename Preset>
class DesignPresetOptional : public DesignPresetRecord {
public:
    using Style = typename Preset::Style;
    using Color = typename Preset::Color;

    DesignPresetOptional()
        : DesignPresetRecord(Preset::schema()) {}
    explicit DesignPresetOptional(DesignPresetRecord record)
        : DesignPresetRecord(std::move(record)) {}

    static DesignPresetOptional fromJson(const JsonReader& reader) {
        DesignPresetOptional record;
        record.read(reader);
        return record;
    }
    static DesignPresetOptional light() {
        return DesignPresetOptional(builtIn(Preset::schema(), ColorTheme::light));
    }
    static DesignPresetOptional dark() {
        return DesignPresetOptional(builtIn(Preset::schema(), ColorTheme::dark));
    }
    static DesignPresetOptional ofTheme(ColorTheme theme) {
        return theme == ColorTheme::dark ? dark() : light();
    }

    const std::optional<TextStyle>& style(Style role) const { return styles.at(std::size_t(role)); }
    const std::optional<QColor>& color(Color role) const { return colors.at(std::size_t(role)); }

    // The record with the "font_styles" / "color_styles" override put over it; keys this preset does
    // not have are dropped.
    DesignPresetOptional copyWithFontStyle(const std::optional<FontStyles>& overrides) const {
        DesignPresetOptional copy = *this;
        if (overrides)
            copy.styles.overrideWith(overrides->styles);
        return copy;
    }
    DesignPresetOptional copyWithColorStyle(const std::optional<ColorStyles>& overrides) const {
        DesignPresetOptional copy = *this;
        if (overrides)
            copy.colors.overrideWith(overrides->colors);
        return copy;
    }
};

// The resolved record of one preset (`DesignConfigBasic` and its kin): every role filled.
template <typename Preset>
class DesignPresetResolved : public DesignPresetOptional<Preset> {
public:
    using Base = DesignPresetOptional<Preset>;

    // The fallback record.
    DesignPresetResolved()
        : Base(DesignPresetRecord::builtIn(Preset::schema(), std::nullopt)) {}

    static DesignPresetResolved fromOptional(const Base& optional, const DesignPresetResolved& fallback) {
        return DesignPresetResolved(optional.resolvedOver(fallback));
    }

    TextStyle style(typename Base::Style role) const { return *Base::style(role); }
    QColor color(typename Base::Color role) const { return *Base::color(role); }

private:
    explicit DesignPresetResolved(DesignPresetRecord record)
        : Base(std::move(record)) {}
};
