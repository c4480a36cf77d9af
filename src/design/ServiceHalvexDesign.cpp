/*
 * Composes the active design and serves it to views. compose merges JSON sources in priority
 * order: forced preset and theme, brand, localization, general configuration, then the built-in
 * default. It applies the "ru" overrides, parses the result and fills each preset from its colour
 * theme. It then puts the active preset's font and colour styles on top and lists the colour roles
 * the configuration itself chose. setDesignConfig resolves the three preset records, publishes
 * their role maps and emits change signals. The remaining getters pick values by the active preset
 * through configSwitch.
 */
#include "ServiceHalvexDesign.h"

#include "AppTranslates.h"
#include "DesignFormat.h"
#include "DesignPlaceholder.h"
#include "EventDesignUpdate.h"
#include "Log.h"
#include "Registry.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexBaseUrl.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDebug.h"
#include "ToolsEventBus.h"

#include <array>
#include <cmath>

namespace {
// The single language whose overrides applyLanguageOverrides reads from each preset's "languages"
// object.
constexpr const char* languageCode = "ru";
// The three top-level keys whose objects can carry language overrides.
constexpr std::array presetKeys{"design_config_basic", "design_config_classic", "design_config_modern"};

// First-wins shallow merge: a key is taken from the first object that has it.
Json mergeMaps(const std::vector<Json>& sources) {
    Json result = Json::object();
    for (const Json& source : sources) {
        for (const auto& [key, value] : source.items()) {
            // Because only the top level is merged, an object under a key, such as a preset, comes
            // entirely from the first source that has it. For example, [{preset:"modern"},
            // {preset:"basic", color_theme:"dark"}] gives {preset:"modern", color_theme:"dark"}.
            if (!result.contains(key))
                result[key] = value;
        }
    }
    return result;
}

QString jsonText(const Json& json) {
    return DesignFormat::forLog(json);
}

} // namespace

// The "ru" text-style overrides of each preset object replace its keys in the merged object.
void ServiceHalvexDesign::applyLanguageOverrides(Json& merged) {
    logI(QStringLiteral("languageCode[%1]").arg(QLatin1String(languageCode)));
    for (const char* presetKey : presetKeys) {
        const Json preset =
            merged.contains(presetKey) && merged[presetKey].is_object() ? merged[presetKey] : Json::object();
        const Json languages = preset.contains("languages") && preset["languages"].is_object()
                                   ? preset["languages"]
                                   : Json::object();
        const Json overrides = languages.contains(languageCode) && languages[languageCode].is_object()
                                   ? languages[languageCode]
                                   : Json::object();
        logI(QStringLiteral("overrides[%1]").arg(jsonText(overrides)));
        for (const auto& [key, value] : overrides.items()) {
            // The old value is read from the untouched copy, so the log shows the value before
            // replacement, or null when the key is new.
            const Json old = preset.contains(key) ? preset[key] : Json(nullptr);
            logI(QStringLiteral("Замена key[%1]     [%2] -> [%3]")
                     .arg(QString::fromStdString(key), jsonText(old), jsonText(value)));
            // Writes go only into an existing object, so overrides never create a preset key.
            if (merged.contains(presetKey) && merged[presetKey].is_object())
                merged[presetKey][key] = value;
        }
    }
}

namespace {
template <typename Record>
Record resolvedOrFallback(const std::optional<typename Record::Base>& section) {
    const Record fallback;
    // With no section, the default-built record is used as it stands; otherwise the section's
    // unset entries are filled from it.
    return section ? Record::fromOptional(*section, fallback) : fallback;
}

template <typename Preset>
std::optional<DesignPresetOptional<Preset>> themed(const std::optional<DesignPresetOptional<Preset>>& section,
                                                   ColorTheme theme) {
    // The theme's set is the base; the section's own roles win where they are set. The result
    // always holds a value, even when the section was absent.
    const DesignPresetOptional<Preset> ownRoles = section.value_or(DesignPresetOptional<Preset>());
    const auto themeSet = DesignPresetOptional<Preset>::ofTheme(theme);
    return DesignPresetResolved<Preset>::fromOptional(
        DesignPresetOptional<Preset>(ownRoles.resolvedOver(themeSet)), DesignPresetResolved<Preset>());
}

template <typename Preset>
void overrideActive(std::optional<DesignPresetOptional<Preset>>& section, const DesignConfig& config) {
    // The configuration's font styles are applied first and its colour styles second, and only to
    // a preset section that exists.
    if (section)
        section = section->copyWithFontStyle(config.fontStyles).copyWithColorStyle(config.colorStyles);
}

// The active preset's "font_styles" / "color_styles" overrides put over its record.
void overrideActive(DesignConfig& config) {
    // Only one preset is changed, chosen in the order basic, classic, modern.
    if (config.isBasic())
        overrideActive(config.designConfigBasic, config);
    else if (config.isClassic())
        overrideActive(config.designConfigClassic, config);
    else if (config.isModern())
        overrideActive(config.designConfigModern, config);
}

// The names of the colour roles that a preset record sets to a colour of its own: a role given the
// value the preset draws in that theme anyway is no brand's choice (a file listing the whole
// palette changes nothing).
template <typename Preset>
QStringList colorRolesSetIn(const std::optional<DesignPresetOptional<Preset>>& record, ColorTheme theme) {
    QStringList roles;
    const auto preset = DesignPresetOptional<Preset>::ofTheme(theme);
    // An absent record gives an empty list. A role counts only when it is set and differs from the
    // theme's colour at the same index.
    for (std::size_t i = 0; record && i < record->colors.size(); ++i)
        if (record->colors.at(i) && record->colors.at(i) != preset.colors.at(i))
            roles.push_back(QString::fromUtf8(record->schema().colors[i].role));
    return roles;
}
} // namespace

ServiceHalvexDesign::ServiceHalvexDesign() {
    // The built-in default is applied first, so views have a complete design before any build
    // configuration loads.
    setDesignConfig(defaultDesignConfig());
    // Font descriptions carry scaled sizes: a new display size is a design change for QML.
    if (di.isRegistered<ServiceDisplayScale>())
        connect(&di.get<ServiceDisplayScale>(), &ServiceDisplayScale::scaleChanged, this,
                &ServiceHalvexDesign::designChanged);
}

void ServiceHalvexDesign::onBuildConfigUpdate() {
    logI(QStringLiteral("вызван"));
    const Localization localization = di.get<ServiceHalvexBaseUrl>().getLocalization();
    std::optional<DesignConfig> brandConfig;
    // Only a localization with exactly one brand supplies a brand design; with none or several,
    // the brand source is an empty object.
    if (localization.brands.size() == 1)
        brandConfig = localization.brands.front().config;
    Composed composed = compose(brandConfig);
    setDesignConfig(std::move(composed.config), std::move(composed.brandColorRoles));
    logI(QStringLiteral("результат ") + DesignFormat::forLog(m_designConfig.toJson()));
}

DesignConfig ServiceHalvexDesign::createDesignConfig(const std::optional<DesignConfig>& brandConfig) const {
    return compose(brandConfig).config;
}

ServiceHalvexDesign::Composed
ServiceHalvexDesign::compose(const std::optional<DesignConfig>& brandConfig) const {
    logI(QStringLiteral("вызван"));
    Json forced = Json::object();
    if (m_colorTheme)
        forced["color_theme"] = m_colorTheme->toStdString();
    if (m_preset)
        forced["preset"] = m_preset->toStdString();
    std::vector<Json> sources{forced};
    // With the debug flag on, the brand, localization and general sources are skipped, leaving the
    // forced values over the default.
    if (!di.get<ServiceHalvexDebug>().isUseDefaultConfig()) {
        sources.push_back(brandConfig ? brandConfig->toJson() : Json::object());
        sources.push_back(di.get<ServiceHalvexBaseUrl>().getLocalization().config.toJson());
        sources.push_back(di.get<ServiceHalvexBuildConfig>().getBuildConfig().generalConfig.config.toJson());
    }
    sources.push_back(defaultDesignConfig().toJson());
    Json merged = mergeMaps(sources);
    applyLanguageOverrides(merged);

    // own keeps the unthemed parse, so brand colour roles compare what was configured against the
    // theme, not the filled result.
    DesignConfig own = DesignConfig::fromJson(JsonReader(merged));
    DesignConfig config = applyColorTheme(own);
    // Style overrides come after theming, so the configuration's font and colour styles beat the
    // theme palette.
    overrideActive(config);
    // What the configuration itself sets, before the theme fills the rest.
    overrideActive(own);
    QStringList brandColorRoles;
    // Without a theme each preset keeps its own, as applyColorTheme does.
    if (own.isClassic())
        brandColorRoles = colorRolesSetIn(own.designConfigClassic, own.colorTheme.value_or(ColorTheme::dark));
    else if (own.isModern())
        brandColorRoles = colorRolesSetIn(own.designConfigModern, own.colorTheme.value_or(ColorTheme::light));
    else
        brandColorRoles = colorRolesSetIn(own.designConfigBasic, own.colorTheme.value_or(ColorTheme::light));
    logI(QStringLiteral("результат ") + DesignFormat::forLog(config.toJson()));
    return {std::move(config), std::move(brandColorRoles)};
}

DesignConfig ServiceHalvexDesign::applyColorTheme(const DesignConfig& config) {
    // Without a theme each preset keeps its own: basic and modern light, classic dark.
    const ColorTheme basicAndModern = config.colorTheme.value_or(ColorTheme::light);
    const ColorTheme classic = config.colorTheme.value_or(ColorTheme::dark);
    DesignConfig themedConfig = config;
    themedConfig.designConfigBasic = themed(config.designConfigBasic, basicAndModern);
    themedConfig.designConfigClassic = themed(config.designConfigClassic, classic);
    themedConfig.designConfigModern = themed(config.designConfigModern, basicAndModern);
    return themedConfig;
}

void ServiceHalvexDesign::setDesignConfigType(const std::optional<QString>& preset) {
    m_preset = preset;
    // The design is recomposed before the event is posted, so subscribers read the new
    // configuration.
    onBuildConfigUpdate();
    di.get<ToolsEventBus>().post(EventDesignUpdate());
}

void ServiceHalvexDesign::setDesignConfigColor(const std::optional<QString>& theme) {
    m_colorTheme = theme;
    onBuildConfigUpdate();
    di.get<ToolsEventBus>().post(EventDesignUpdate());
}

void ServiceHalvexDesign::setDesignConfig(DesignConfig config, QStringList brandColorRoles) {
    m_designConfig = std::move(config);
    m_brandColorRoles = std::move(brandColorRoles);
    // Each record is filled from its defaults where the configuration leaves gaps, before its role
    // map is built from it.
    m_basic = resolvedOrFallback<DesignConfigBasic>(m_designConfig.designConfigBasic);
    m_classic = resolvedOrFallback<DesignConfigClassic>(m_designConfig.designConfigClassic);
    m_modern = resolvedOrFallback<DesignConfigModern>(m_designConfig.designConfigModern);
    m_basicRoles.setRoles(rolesOf(m_basic));
    m_classicRoles.setRoles(rolesOf(m_classic));
    m_modernRoles.setRoles(rolesOf(m_modern));
    // The text and title objects are told to refresh, since their styles may depend on the new
    // design.
    Q_EMIT m_texts.changed();
    Q_EMIT m_titles.changed();
    Q_EMIT designChanged();
}

QColor ServiceHalvexDesign::drawnColor(const QString& role) const {
    const QVariant value = configSwitch([&](const auto&) { return m_basicRoles.roles().value(role); },
                                        [&](const auto&) { return m_classicRoles.roles().value(role); },
                                        [&](const auto&) { return m_modernRoles.roles().value(role); });
    // A role that is missing, or holds a style instead of a colour, gives an invalid QColor.
    return value.typeId() == QMetaType::QColor ? value.value<QColor>() : QColor();
}

QVariant ServiceHalvexDesign::configSwitch(const QVariant& basic, const QVariant& classic,
                                           const QVariant& modern) const {
    return configSwitch([&](const auto&) { return basic; }, [&](const auto&) { return classic; },
                        [&](const auto&) { return modern; });
}

QVariantMap ServiceHalvexDesign::textSwitch(const QVariant& basic, const QVariant& classic,
                                            const QVariant& modern) const {
    QVariantMap chosen = configSwitch(basic, classic, modern).toMap();
    const QVariant size = chosen.value(QStringLiteral("size"));
    // A choice without "size" is treated as 14 before scaling. For example, size 20 with scaleF
    // 1.25 gives 25 pixels, written both to the font and to "pixelSize".
    const double pixelSize = di.get<ServiceDisplayScale>().f(size.isValid() ? size.toDouble() : 14);
    QFont font = chosen.value(QStringLiteral("font")).value<QFont>();
    TextStyle::setPixelSize(font, pixelSize);
    chosen[QStringLiteral("font")] = font;
    chosen[QStringLiteral("pixelSize")] = pixelSize;
    return chosen;
}

QString ServiceHalvexDesign::pluralBonus(int count) const {
    return AppTranslates::pluralBonus(count);
}

ColorTheme ServiceHalvexDesign::getColorTheme() const {
    if (m_designConfig.colorTheme)
        return *m_designConfig.colorTheme;
    // When no theme is configured, the answer is each preset's own default: light, dark, light.
    return configSwitch([](const auto&) { return ColorTheme::light; },
                        [](const auto&) { return ColorTheme::dark; },
                        [](const auto&) { return ColorTheme::light; });
}

double ServiceHalvexDesign::dividerSize() const {
    // Divider thickness per preset: 1 for basic, 1.5 for classic, 2 for modern.
    return configSwitch([](const auto&) { return 1.0; }, [](const auto&) { return 1.5; },
                        [](const auto&) { return 2.0; });
}

bool ServiceHalvexDesign::onlyBasic() const {
    return configSwitch([](const auto&) { return true; }, [](const auto&) { return false; },
                        [](const auto&) { return false; });
}

bool ServiceHalvexDesign::onlyModern() const {
    return configSwitch([](const auto&) { return false; }, [](const auto&) { return false; },
                        [](const auto&) { return true; });
}

QString ServiceHalvexDesign::designedAsset() const {
    return configSwitch([](const auto&) { return QStringLiteral("assets/basic/image_promo.png"); },
                        [](const auto&) { return QStringLiteral("assets/classic/image_promo.png"); },
                        [](const auto&) { return QStringLiteral("assets/modern/image_promo.png"); });
}

namespace {
template <typename T>
QVariant orUndefined(const std::optional<T>& value) {
    // An unset value becomes an invalid QVariant, which QML reads as undefined, so views keep
    // their own default.
    return value ? QVariant::fromValue(*value) : QVariant();
}
} // namespace

QVariant ServiceHalvexDesign::buttonPrimaryTextColor() const {
    return orUndefined(m_designConfig.buttonPrimaryTextColor);
}

QVariant ServiceHalvexDesign::buttonSecondaryTextColor() const {
    return orUndefined(m_designConfig.buttonSecondaryTextColor);
}

QVariant ServiceHalvexDesign::buttonBorderRadius() const {
    return orUndefined(m_designConfig.buttonBorderRadius);
}

QVariant ServiceHalvexDesign::preloaderTone() const {
    return orUndefined(m_designConfig.preloaderTone);
}

QVariant ServiceHalvexDesign::roundedCard() const {
    return orUndefined(m_designConfig.roundedCard);
}

QVariant ServiceHalvexDesign::bannerLabelTextColor() const {
    return orUndefined(m_designConfig.bannerLabelTextColor);
}

QVariant ServiceHalvexDesign::productListPriceTextColor() const {
    return orUndefined(m_designConfig.productListPriceTextColor);
}

bool ServiceHalvexDesign::isProductImageRectangle() const {
    return m_designConfig.getProductImageShape() == ProductImageShape::rectangle;
}

QString ServiceHalvexDesign::placeholderSource(const std::optional<QString>& value) {
    // Both absent and empty values give an empty source.
    if (!value || value->isEmpty())
        return {};
    const auto& buildConfig = di.get<ServiceHalvexBuildConfig>();
    // The debug service address is passed along with the flag that says whether it is in use.
    return DesignPlaceholder::source(*value, buildConfig.useBackEndConfig, buildConfig.debugUrl);
}

QString ServiceHalvexDesign::toUpperCaseIfDefault(const QString& text) const {
    return m_designConfig.isDefaultUpperCase() ? text.toUpper() : text;
}

TextStyle ServiceHalvexDesign::scaled(const TextStyle& style) const {
    // A style without a font size is scaled from 14, as in textSwitch.
    return style.withFontSize(di.get<ServiceDisplayScale>().f(style.fontSize.value_or(14)));
}

QVariantMap ServiceHalvexDesign::describe(const TextStyle& style) {
    QVariantMap description;
    description[QStringLiteral("font")] = style.toFont();
    description[QStringLiteral("size")] = style.fontSize ? QVariant(*style.fontSize) : QVariant();
    // pixelSize here is the unscaled size, 14 when none is set; textSwitch replaces it with the
    // scaled one.
    description[QStringLiteral("pixelSize")] = style.fontSize.value_or(14);
    description[QStringLiteral("lineHeight")] = style.height.value_or(1.0);
    description[QStringLiteral("letterSpacing")] = style.letterSpacing.value_or(0.0);
    return description;
}

QVariantMap ServiceHalvexDesign::rolesOf(const DesignPresetRecord& record) {
    QVariantMap roles;
    const PresetSchema& schema = record.schema();
    // Every style and colour entry is dereferenced, so each must be set, as the records resolved
    // in setDesignConfig are. A style and a colour with the same role name would leave the colour
    // in the map.
    for (std::size_t i = 0; i < schema.styles.size(); ++i)
        roles[QString::fromUtf8(schema.styles[i].role)] = describe(*record.styles.at(i));
    for (std::size_t i = 0; i < schema.colors.size(); ++i)
        roles[QString::fromUtf8(schema.colors[i].role)] = *record.colors.at(i);
    return roles;
}
