/*
 * Defines the key lists of ColorStyles and FontStyles and the three preset schemas. Each list and
 * schema is a function-local static, built on the first call and returned by reference for the
 * program's life. In every schema the style and colour rows follow the order of the preset's Style
 * and Color enumerations, because DesignPresetOptional uses an enumerator's value as the slot
 * index; rows out of that order would hand the views the wrong role with no compile error.
 */
#include "DesignPresets.h"

namespace {
// Family names passed as the first argument of TextStyle::of by the style rows below.
constexpr const char* pragmatica = "Pragmatica";
constexpr const char* helsa = "Helsa Display";
} // namespace

// The colour keys ColorStyles knows, built once on the first call and kept for the program's life.
// A key need not belong to every preset: "plain_2" is a key of the basic schema only, "dark_2" of
// the classic schema only, and "flex_background" of none of the three.
const std::vector<const char*>& ColorStyles::keyList() {
    static const std::vector<const char*> keys{"plain_1",
                                               "plain_2",
                                               "basic_1",
                                               "basic_2",
                                               "basic_3",
                                               "dark_1",
                                               "dark_2",
                                               "general",
                                               "secondary",
                                               "tertiary",
                                               "superdark",
                                               "light",
                                               "hint",
                                               "error",
                                               "success",
                                               "active_order_color",
                                               "order_complite",
                                               "order_error",
                                               "bottombar_background",
                                               "bottombar_icon",
                                               "flex_background"};
    return keys;
}

// The text-style keys FontStyles knows, built the same way; "title" is a style key of the classic
// schema only.
const std::vector<const char*>& FontStyles::keyList() {
    static const std::vector<const char*> keys{"small", "small_2", "medium", "name", "basic", "big", "title"};
    return keys;
}

// Roles in the order of their enumeration; colours as fallback, light, dark.
const PresetSchema& BasicPreset::schema() {
    // Style rows are JSON key, view role name and built-in TextStyle; colour rows are key, role
    // name, then fallback, light and dark as 0xAARRGGBB values for QColor::fromRgba. Here the
    // fallback column equals the light one except for "plain_1": 0xFFFFFFFF against 0xFFFEFEFE.
    // Quotients such as 17.0 / 14 (about 1.2143) are written with a double operand; 17 / 14 in
    // integers would give 1.
    static const PresetSchema schema(
        "basic", "DesignConfigBasicOptional",
        {
            {"small", "styleSmall12", TextStyle::of(pragmatica, 12, 0.48, 1.25, 450, 90)},
            {"small_2", "styleSmall14", TextStyle::of(pragmatica, 14, 0.24, 17.0 / 14, 600, 80)},
            {"g_small_2", "styleGSmall2", TextStyle::of(pragmatica, 16, 0.32, 1.125, 600, 80)},
            {"medium", "styleMedium20", TextStyle::of(pragmatica, 20, 0.4, 1.0, 600, 80)},
            {"name", "styleName40", TextStyle::of(pragmatica, 40, -0.4, 0.875, 700, 50)},
            {"basic", "styleBasic60", TextStyle::of(pragmatica, 60, -0.6, 5.0 / 6, 700, 50)},
            {"big", "styleBig100", TextStyle::of(pragmatica, 100, -2.0, 0.8, 700, 50)},
        },
        {
            {"plain_1", "colorPlainFFFFFF", 0xFFFFFFFF, 0xFFFEFEFE, 0xFF000000},
            {"plain_2", "colorPlain000000", 0xFF000000, 0xFF000000, 0xFFFFFFFF},
            {"basic_1", "colorBasicF8F8F8", 0xFFF8F8F8, 0xFFF8F8F8, 0xFF202020},
            {"basic_2", "colorBasicD8D8D8", 0xFFD8D8D8, 0xFFD8D8D8, 0xFF646464},
            {"basic_3", "color101010", 0xFF101010, 0xFF101010, 0xFFF8F8F8},
            {"dark_1", "colorDark606060", 0xFF606060, 0xFF606060, 0xFF606060},
            {"superdark", "colorSuperDark383838", 0xFF383838, 0xFF383838, 0xFF383838},
            {"light", "colorLight202020", 0xFF202020, 0xFF202020, 0xFFD8D8D8},
            {"general", "colorGeneralFF1E1E", 0xFFFF1E1E, 0xFFFF1E1E, 0xFFFF4040},
            {"general_v2", "colorGeneral008D42", 0xFF008D42, 0xFF008D42, 0xFF008D42},
            {"secondary", "colorSecondaryFEC001", 0xFFFEC001, 0xFFFEC001, 0xFFD4A000},
            {"secondary_v2", "colorSecondaryFE9901", 0xFFFE9901, 0xFFFE9901, 0xFFFE9901},
            {"green", "colorGreen43AF00", 0xFF43AF00, 0xFF43AF00, 0xFF43AF00},
            {"error", "colorErrorFF1E1E", 0xFFFF1E1E, 0xFFFF1E1E, 0xFFFF1E1E},
            {"success", "colorSuccess42AF00", 0xFF42AF00, 0xFF42AF00, 0xFF43AF00},
            {"hint", "colorHint", 0xFFFFF1DC, 0xFFFFF1DC, 0xFF505050},
            {"process", "colorProcess", 0xFFFEC001, 0xFFFEC001, 0xFFFEC001},
        });
    // Returned by reference because DesignPresetRecord keeps this object's address; a record built
    // from a copy would point at the copy.
    return schema;
}

const PresetSchema& ClassicPreset::schema() {
    // Here the fallback column equals the dark one for every colour, and the light column differs
    // for basic_1, basic_2, basic_3, superdark, plain_1, general, hint and process. The "name" and
    // "big" rows pass four arguments to TextStyle::of, the others six.
    static const PresetSchema schema(
        "classic", "DesignConfigClassicOptional",
        {
            {"small", "styleSmall12", TextStyle::of(pragmatica, 12, 0.48, 1.25, 550, 90)},
            {"small_2", "styleSmall14", TextStyle::of(pragmatica, 14, 0.42, 15.0 / 14, 500, 90)},
            {"medium", "styleMedium20", TextStyle::of(pragmatica, 20, 0.4, 1.0, 600, 80)},
            {"name", "styleName50", TextStyle::of(helsa, 50, -1.0, 1.0)},
            {"basic", "styleBasic60", TextStyle::of(pragmatica, 50, -0.5, 1.0, 378, 65)},
            {"big", "styleBig110", TextStyle::of(helsa, 110, -2.2, 9.0 / 11)},
            {"title", "styleTitle70", TextStyle::of(helsa, 70, -1.4, 6.0 / 7, 400, 60)},
        },
        {
            {"basic_1", "colorBasicF8F8F8", 0xFFF8F8F8, 0xFF080808, 0xFFF8F8F8},
            {"basic_2", "colorBasicD8D8D8", 0xFFD8D8D8, 0xFF303030, 0xFFD8D8D8},
            {"basic_3", "colorBasic080808", 0xFF080808, 0xFFF8F8F8, 0xFF080808},
            {"dark_1", "colorDark808080", 0xFF808080, 0xFF808080, 0xFF808080},
            {"dark_2", "colorDark686868", 0xFF686868, 0xFF686868, 0xFF686868},
            {"superdark", "colorSuperDark303030", 0xFF303030, 0xFFD8D8D8, 0xFF303030},
            {"plain_1", "colorPlain000000", 0xFF000000, 0xFFFFFFFF, 0xFF000000},
            {"general", "colorGeneralD1B155", 0xFFD1B155, 0xFF977C2C, 0xFFD1B155},
            {"secondary", "colorSecondary625225", 0xFF625225, 0xFF625225, 0xFF625225},
            {"tertiary", "colorTertiaryF4B500", 0xFFF4B500, 0xFFF4B500, 0xFFF4B500},
            {"hint", "colorHintFFF1DC", 0xFFFFF1DC, 0xFFFCFCFC, 0xFFFFF1DC},
            {"error", "colorErrorD15555", 0xFFD15555, 0xFFD15555, 0xFFD15555},
            {"success", "colorSuccess51CF5E", 0xFF51CF5E, 0xFF51CF5E, 0xFF51CF5E},
            {"process", "colorProcess", 0xFFFFDC60, 0xFFCD9800, 0xFFFFDC60},
        });
    return schema;
}

const PresetSchema& ModernPreset::schema() {
    // Here fallback equals light for every colour except "process", whose three columns all
    // differ. The "name" and "basic" rows pass std::nullopt as the third TextStyle::of argument,
    // where the other rows pass a number.
    static const PresetSchema schema(
        "modern", "DesignConfigModernOptional",
        {
            {"small", "styleSmall12", TextStyle::of(pragmatica, 12, 0.48, 1.25, 550, 90)},
            {"small_2", "styleSmall14", TextStyle::of(pragmatica, 14, 0.56, 15.0 / 14, 650, 80)},
            {"medium", "styleMedium20", TextStyle::of(pragmatica, 20, 0.8, 1.0, 650, 80)},
            {"name", "styleName42", TextStyle::of(pragmatica, 42, std::nullopt, 20.0 / 21, 800, 60)},
            {"basic", "styleBasic60", TextStyle::of(pragmatica, 60, std::nullopt, 5.0 / 6, 800, 60)},
            {"big", "styleBig100", TextStyle::of(pragmatica, 100, -1.0, 0.8, 760, 55)},
        },
        {
            {"basic_1", "colorBasicF0F0F0", 0xFFF0F0F0, 0xFFF0F0F0, 0xFF202020},
            {"basic_2", "colorBasicD0D0D0", 0xFFD0D0D0, 0xFFD0D0D0, 0xFFD0D0D0},
            {"basic_3", "colorBasic202020", 0xFF202020, 0xFF202020, 0xFFF0F0F0},
            {"plain_1", "colorPlain000000", 0xFF000000, 0xFF000000, 0xFFFFFFFF},
            {"general", "colorGeneralFF6060", 0xFFFF6060, 0xFFFF6060, 0xFF490606},
            {"secondary", "colorSecondaryFFDC60", 0xFFFFDC60, 0xFFFFDC60, 0xFFCB552A},
            {"tertiary", "colorTertiaryFFEEB1", 0xFFFFEEB1, 0xFFFFEEB1, 0xFFFFEEB1},
            {"dark_1", "colorDark583030", 0xFF583030, 0xFF583030, 0xFFA34522},
            {"green", "colorGreen00740C", 0xFF00740C, 0xFF00740C, 0xFF00740C},
            {"error", "colorError7F0000", 0xFF7F0000, 0xFF7F0000, 0xFFFF4343},
            {"success", "colorSuccess027F00", 0xFF027F00, 0xFF027F00, 0xFF037F00},
            {"process", "colorProcess", 0xFF5F4E11, 0xFFD8B845, 0xFFAB900A},
            {"hint", "colorHint", 0xFFFFF1DC, 0xFFFFF1DC, 0xFF981F1F},
        });
    return schema;
}
