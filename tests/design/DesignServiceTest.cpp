/*
 * Exercises ServiceHalvexDesign through the DesignTest fixture: loadDesign feeds it a
 * configuration and design() returns the service under test. Each check asks which preset is
 * drawn, which colour or text style a role resolves to, and what the service emits when its inputs
 * change. The drawn helper, configSwitch and textSwitch all take one choice per preset and return
 * the choice for the drawn preset. Each case therefore names a role in all three presets, and the
 * expected value shows both which preset won and which overrides applied. Notifications are
 * counted on the event bus and through the designChanged Qt signal.
 */
#include "DesignTestSupport.h"
#include "EventDesignUpdate.h"
#include "Registry.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDebug.h"
#include "ServiceHalvexDesign.h"
#include "ToolsEventBus.h"

#include <QSignalSpy>

namespace {
using BC = BasicPreset::Color;
using CC = ClassicPreset::Color;
using MC = ModernPreset::Color;

// The colour of one role per preset, as the drawn preset's view would pick it.
QRgb drawn(const ServiceHalvexDesign& design, BC basic, CC classic, MC modern) {
    // configSwitch runs only the lambda of the drawn preset and ignores the roles named for the
    // other two, which is how the cases below tell the presets apart.
    return design
        .configSwitch([&](const DesignConfigBasic& r) { return r.color(basic); },
                      [&](const DesignConfigClassic& r) { return r.color(classic); },
                      [&](const DesignConfigModern& r) { return r.color(modern); })
        .rgba();
}
} // namespace

class DesignServiceTest : public DesignTest {};

TEST_F(DesignServiceTest, WithoutABuildConfigurationTheBasicFallbackIsDrawn) {
    // With no configuration loaded, the service still draws basic in the light theme. Plain white
    // stays 0xFFFFFFFF, dividers are 1 px, assets come from the basic folder, and onlyBasic holds.
    EXPECT_EQ(drawn(design(), BC::colorPlainFFFFFF, CC::colorPlain000000, MC::colorPlain000000), 0xFFFFFFFFu);
    EXPECT_EQ(design().getColorTheme(), ColorTheme::light);
    EXPECT_EQ(design().dividerSize(), 1.0);
    EXPECT_EQ(design().designedAsset(), "assets/basic/image_promo.png");
    EXPECT_TRUE(design().onlyBasic());
}

TEST_F(DesignServiceTest, PresetAndThemeChooseTheThemeSets) {
    struct Case {
        Json config;
        BC basic;
        CC classic;
        MC modern;
        QRgb expected;
        bool dark;
    };
    // Classic without a color_theme is dark, while basic without one is light. Each preset and
    // theme maps a role to its own colour: classic dark keeps F8F8F8 and 000000, and classic light
    // turns them into 080808 and FFFFFF. Basic light draws plain white as FEFEFE, and modern dark
    // draws FF6060 as 490606.
    const std::vector<Case> cases{
        {{{"preset", "classic"}},
         BC::colorPlainFFFFFF,
         CC::colorBasicF8F8F8,
         MC::colorBasicF0F0F0,
         0xFFF8F8F8,
         true},
        {{{"preset", "classic"}},
         BC::colorPlainFFFFFF,
         CC::colorPlain000000,
         MC::colorBasicF0F0F0,
         0xFF000000,
         true},
        {{{"preset", "classic"}, {"color_theme", "light"}},
         BC::colorPlainFFFFFF,
         CC::colorBasicF8F8F8,
         MC::colorBasicF0F0F0,
         0xFF080808,
         false},
        {{{"preset", "classic"}, {"color_theme", "light"}},
         BC::colorPlainFFFFFF,
         CC::colorPlain000000,
         MC::colorBasicF0F0F0,
         0xFFFFFFFF,
         false},
        {{{"preset", "basic"}, {"color_theme", "light"}},
         BC::colorPlainFFFFFF,
         CC::colorPlain000000,
         MC::colorPlain000000,
         0xFFFEFEFE,
         false},
        {{{"preset", "basic"}},
         BC::colorPlainFFFFFF,
         CC::colorPlain000000,
         MC::colorPlain000000,
         0xFFFEFEFE,
         false},
        {{{"preset", "modern"}, {"color_theme", "dark"}},
         BC::colorPlainFFFFFF,
         CC::colorPlain000000,
         MC::colorGeneralFF6060,
         0xFF490606,
         true},
        // An unknown preset is drawn as basic.
        {{{"preset", "Modern"}},
         BC::colorGeneralFF1E1E,
         CC::colorGeneralD1B155,
         MC::colorGeneralFF6060,
         0xFFFF1E1E,
         false},
    };
    for (const auto& c : cases) {
        loadDesign(c.config);
        EXPECT_EQ(drawn(design(), c.basic, c.classic, c.modern), c.expected) << c.config.dump();
        EXPECT_EQ(design().isDark(), c.dark) << c.config.dump();
        EXPECT_EQ(design().isLight(), !c.dark) << c.config.dump();
    }
    // The last case loaded the preset "Modern", which is drawn as basic; even so, neither isModern
    // nor isBasic reports true for it.
    EXPECT_FALSE(design().isModern());
    EXPECT_FALSE(design().isBasic());
}

TEST_F(DesignServiceTest, RolesComeFromOverridesThenPresetObjectThenThemeSet) {
    // design_config_basic's general "FF0000", given without '#', replaces the basic role.
    // design_config_classic has no effect while basic is drawn. A role with no override comes from
    // the dark basic theme set, which draws plain white as black.
    loadDesign({{"preset", "basic"},
                {"color_theme", "dark"},
                {"design_config_basic", {{"general", "FF0000"}}},
                {"design_config_classic", {{"general", "#0000FF"}}}});
    EXPECT_EQ(drawn(design(), BC::colorGeneralFF1E1E, CC::colorGeneralD1B155, MC::colorGeneralFF6060),
              0xFFFF0000u);
    EXPECT_EQ(drawn(design(), BC::colorPlainFFFFFF, CC::colorPlain000000, MC::colorPlain000000), 0xFF000000u);

    // "color_styles" and "font_styles" reach the active preset only.
    for (const char* preset : {"basic", "classic"}) {
        // color_styles outranks the active preset's own object: with classic drawn, general is
        // 00FF00 even though design_config_classic says 0000FF. The stored configuration shows
        // where the overrides landed: inactive presets keep their own values, and modern is never
        // touched.
        loadDesign({{"preset", preset},
                    {"color_styles", {{"general", "00FF00"}}},
                    {"font_styles", {{"title", {{"font_family", "Brand"}, {"size", 64}}}}},
                    {"design_config_classic", {{"general", "#0000FF"}}}});
        EXPECT_EQ(drawn(design(), BC::colorGeneralFF1E1E, CC::colorGeneralD1B155, MC::colorGeneralFF6060),
                  0xFF00FF00u)
            << preset;
        const auto& config = design().designConfig();
        const bool classic = QLatin1String(preset) == QLatin1String("classic");
        EXPECT_EQ(config.designConfigModern->color(MC::colorGeneralFF6060)->rgba(), 0xFFFF6060u);
        EXPECT_EQ(config.designConfigBasic->color(BC::colorGeneralFF1E1E)->rgba(),
                  classic ? 0xFFFF1E1Eu : 0xFF00FF00u);
        EXPECT_EQ(config.designConfigClassic->color(CC::colorGeneralD1B155)->rgba(),
                  classic ? 0xFF00FF00u : 0xFF0000FFu);
        // The font_styles title replaces classic's styleTitle70 only when classic is active;
        // otherwise the family remains Helsa Display.
        EXPECT_EQ(config.designConfigClassic->style(ClassicPreset::Style::styleTitle70)->fontFamily,
                  classic ? "Brand" : "Helsa Display");
    }
}

TEST_F(DesignServiceTest, OnlyTheRussianLanguageOverrideReplacesTextStyles) {
    const Json name{{"font_family", "fonts/Brand Serif.ttf"}, {"size", 48}};
    // Overrides under "en" are ignored, so big keeps its size of 110. The "ru" entry for name
    // replaces styleName50 with the family "Brand Serif", cut from its path, at size 48. The
    // replacement is logged with the key, the old value (null here) and the new style as JSON.
    loadDesign(
        {{"preset", "classic"},
         {"design_config_classic", {{"languages", {{"en", {{"big", name}}}, {"ru", {{"name", name}}}}}}}});
    // The generic lambdas return an empty DesignConfigClassic for the other presets; classic is
    // drawn here, so the copy from the classic lambda comes back.
    const DesignConfigClassic classic = design().configSwitch(
        [](const auto&) { return DesignConfigClassic(); }, [](const DesignConfigClassic& r) { return r; },
        [](const auto&) { return DesignConfigClassic(); });
    EXPECT_EQ(classic.style(ClassicPreset::Style::styleName50).fontFamily, "Brand Serif");
    EXPECT_EQ(classic.style(ClassicPreset::Style::styleName50).fontSize, 48);
    EXPECT_EQ(classic.style(ClassicPreset::Style::styleBig110).fontSize, 110);
    EXPECT_TRUE(
        logContains(QStringLiteral("[ServiceHalvexDesign.applyLanguageOverrides] Замена key[name]     [null] "
                                   "-> [{\"size\":48.0,\"height\":null,\"font_family\":\"Brand Serif\"")));
}

TEST_F(DesignServiceTest, AForcedPresetAndThemeWinAndPostADesignUpdate) {
    int updates = 0;
    auto subscription =
        di.get<ToolsEventBus>().subscribe<EventDesignUpdate>([&](const EventDesignUpdate&) { ++updates; });
    loadDesign({{"preset", "classic"}});
    EXPECT_EQ(updates, 0);
    design().setDesignConfigType(QStringLiteral("modern"));
    EXPECT_TRUE(design().isModern());
    design().setDesignConfigColor(QStringLiteral("dark"));
    // Modern in the forced dark theme draws plain 000000 as white.
    EXPECT_EQ(drawn(design(), BC::colorPlainFFFFFF, CC::colorPlain000000, MC::colorPlain000000), 0xFFFFFFFFu);
    design().setDesignConfigType(std::nullopt);
    design().setDesignConfigColor(std::nullopt);
    EXPECT_TRUE(design().designConfig().isClassic());
    EXPECT_TRUE(design().isDark());
    EXPECT_EQ(updates, 4);
}

TEST_F(DesignServiceTest, TheDefaultConfigSwitchIgnoresTheBuildConfiguration) {
    // With the debug default switch on, the loaded preset, the colour override and caps false are
    // all ignored. Basic's own general FF1E1E is drawn and upper-casing stays on, while a type
    // forced afterwards still applies.
    di.get<ServiceHalvexDebug>().setUseDefaultConfig(true);
    loadDesign({{"preset", "classic"}, {"color_styles", {{"general", "00FF00"}}}, {"caps", false}});
    EXPECT_TRUE(design().isBasic());
    EXPECT_EQ(drawn(design(), BC::colorGeneralFF1E1E, CC::colorGeneralD1B155, MC::colorGeneralFF6060),
              0xFFFF1E1Eu);
    EXPECT_EQ(design().toUpperCaseIfDefault(QStringLiteral("Итого")), "ИТОГО");
    design().setDesignConfigType(QStringLiteral("modern"));
    EXPECT_TRUE(design().isModern());
}

TEST_F(DesignServiceTest, ANullLanguageOverrideLeavesTheRoleToTheThemeSet) {
    // The build configuration is set directly, with a style placed in slot 3 of the classic styles
    // and a null ru override for name. styleName50 then comes out as Helsa Display at 50.
    BuildConfig config;
    config.generalConfig.config.preset = QStringLiteral("classic");
    config.generalConfig.config.designConfigClassic.emplace();
    config.generalConfig.config.designConfigClassic->styles.set(3,
                                                                TextStyle::of("Brand", 30, std::nullopt, 1));
    config.generalConfig.config.designConfigClassic->languages =
        PresetLanguages{{QStringLiteral("ru"), {{QStringLiteral("name"), std::nullopt}}}};
    buildConfig().setBuildConfig(config);
    const auto& classic = *design().designConfig().designConfigClassic;
    EXPECT_EQ(classic.style(ClassicPreset::Style::styleName50)->fontFamily, "Helsa Display");
    EXPECT_EQ(classic.style(ClassicPreset::Style::styleName50)->fontSize, 50);
}

TEST_F(DesignServiceTest, TextSwitchScalesTheChosenStyle) {
    // At 1920 × 1080 the drawn modern styles are scaled by 1.40625. The small role's font_styles
    // entry gives only a family, so its unscaled size is 14 and it becomes 19.6875. big goes from
    // 100 to 140.625 and carries a wght variation of 760.
    di.get<ServiceDisplayScale>().initWithSize({1920, 1080}, 1);
    loadDesign({{"preset", "modern"}, {"font_styles", {{"small", {{"font_family", "Pragmatica"}}}}}});
    const TextStyle small =
        design().textSwitch([](const auto& r) { return r.style(BasicPreset::Style::styleSmall12); },
                            [](const auto& r) { return r.style(ClassicPreset::Style::styleSmall12); },
                            [](const auto& r) { return r.style(ModernPreset::Style::styleSmall12); });
    EXPECT_DOUBLE_EQ(*small.fontSize, 14 * 1.40625);
    const TextStyle big =
        design().textSwitch([](const auto& r) { return r.style(BasicPreset::Style::styleBig100); },
                            [](const auto& r) { return r.style(ClassicPreset::Style::styleBig110); },
                            [](const auto& r) { return r.style(ModernPreset::Style::styleBig100); });
    EXPECT_DOUBLE_EQ(*big.fontSize, 140.625);
    EXPECT_EQ(big.variation("wght"), 760);
}

TEST_F(DesignServiceTest, QmlReadsRolesAndPicksThroughTheDesignSingleton) {
    // The spy counts designChanged: one emission for loading and one more when the display scale
    // changes. basic(), classic() and modern() are the QML-facing role objects, and basic exposes
    // 24 roles, counted as 7 plus 17. The QVariant form of configSwitch returns the classic
    // argument, 2, because classic is drawn.
    QSignalSpy changed(&design(), &ServiceHalvexDesign::designChanged);
    loadDesign({{"preset", "classic"}, {"caps", "no"}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(design().classic()->colorGeneralD1B155().rgba(), 0xFFD1B155u);
    EXPECT_EQ(design().basic()->roles().size(), 7 + 17);
    EXPECT_EQ(design().configSwitch(QVariant(1), QVariant(2), QVariant(3)).toInt(), 2);

    // At 2048 × 1536 classic's styleName50 doubles to 100 px. The QVariant form of textSwitch
    // returns a map holding pixelSize, the QFont sized in points, and lineHeight.
    di.get<ServiceDisplayScale>().initWithSize({2048, 1536}, 1);
    EXPECT_EQ(changed.count(), 2);
    const QVariantMap font = design().textSwitch(design().basic()->roles().value("styleSmall12"),
                                                 design().classic()->roles().value("styleName50"),
                                                 design().modern()->roles().value("styleName42"));
    EXPECT_DOUBLE_EQ(font.value("pixelSize").toDouble(), 100);
    EXPECT_DOUBLE_EQ(font.value("font").value<QFont>().pointSizeF(), 75); // 100 px at 96 dpi
    EXPECT_EQ(font.value("font").value<QFont>().family(), "Helsa Display");
    EXPECT_DOUBLE_EQ(font.value("lineHeight").toDouble(), 1.0);
    // A scaled size keeps its fraction: 14 px at 1280 × 960 is 17.5 px.
    di.get<ServiceDisplayScale>().initWithSize({1280, 960}, 1);
    const QVariantMap small = design().textSwitch(design().basic()->roles().value("styleSmall14"),
                                                  design().classic()->roles().value("styleSmall14"),
                                                  design().modern()->roles().value("styleSmall14"));
    EXPECT_DOUBLE_EQ(small.value("pixelSize").toDouble(), 17.5);
    EXPECT_DOUBLE_EQ(small.value("font").value<QFont>().pointSizeF(), 17.5 * 72 / 96);

    // With caps "no" loaded, titles() returns the label in its original case, the same as texts().
    EXPECT_EQ(design().texts()->orderSummaryTotal(), "Итого");
    EXPECT_EQ(design().titles()->orderSummaryTotal(), "Итого");
    // Under Russian plural rules 21 takes the singular form, and pluralBonus returns it.
    EXPECT_EQ(design().pluralBonus(21), "Балл");
}

// QML reads each role as a typed property: every role of every preset has its property, with its value.
TEST_F(DesignServiceTest, EveryRoleOfEachPresetIsATypedProperty) {
    for (const DesignRoles* preset : {design().basic(), design().classic(), design().modern()}) {
        // An empty role map would let the loop pass without checking anything, so emptiness is
        // rejected first.
        ASSERT_FALSE(preset->roles().isEmpty());
        for (auto role = preset->roles().cbegin(); role != preset->roles().cend(); ++role) {
            SCOPED_TRACE(role.key().toStdString());
            // The role key, converted to UTF-8, is used directly as the Qt property name on the
            // same object.
            const QVariant property = preset->property(role.key().toUtf8().constData());
            ASSERT_TRUE(property.isValid());
            EXPECT_EQ(property, role.value());
        }
    }
}
