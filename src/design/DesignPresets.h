/*
 * Declares each preset as a pair of role enumerations plus a schema accessor, and names the
 * optional and resolved record types of each. An enumerator's value is its slot index in that
 * preset's records, so each enumeration must list its roles exactly in the order of the matching
 * schema rows.
 */
#pragma once

#include "DesignPresetRecord.h"

// The three design presets. The hex digits in a colour role's name are its fallback value only.
struct BasicPreset {
    // Seven text styles; styleGSmall2 reads the "g_small_2" key, which only the basic schema has.
    enum class Style {
        styleSmall12,
        styleSmall14,
        styleGSmall2,
        styleMedium20,
        styleName40,
        styleBasic60,
        styleBig100
    };
    // Equal names in different presets, such as colorPlain000000 here and in both others, are
    // enumerators of separate types; each is only meaningful with its own preset's records.
    enum class Color {
        colorPlainFFFFFF,
        colorPlain000000,
        colorBasicF8F8F8,
        colorBasicD8D8D8,
        color101010,
        colorDark606060,
        colorSuperDark383838,
        colorLight202020,
        colorGeneralFF1E1E,
        colorGeneral008D42,
        colorSecondaryFEC001,
        colorSecondaryFE9901,
        colorGreen43AF00,
        colorErrorFF1E1E,
        colorSuccess42AF00,
        colorHint,
        colorProcess,
    };
    // Returns the same static schema on every call; records keep its address.
    static const PresetSchema& schema();
};

struct ClassicPreset {
    enum class Style {
        styleSmall12,
        styleSmall14,
        styleMedium20,
        styleName50,
        styleBasic60,
        styleBig110,
        styleTitle70
    };
    enum class Color {
        colorBasicF8F8F8,
        colorBasicD8D8D8,
        colorBasic080808,
        colorDark808080,
        colorDark686868,
        colorSuperDark303030,
        colorPlain000000,
        colorGeneralD1B155,
        colorSecondary625225,
        colorTertiaryF4B500,
        colorHintFFF1DC,
        colorErrorD15555,
        colorSuccess51CF5E,
        colorProcess,
    };
    static const PresetSchema& schema();
};

struct ModernPreset {
    // Six styles; modern has neither a "title" nor a "g_small_2" role.
    enum class Style { styleSmall12, styleSmall14, styleMedium20, styleName42, styleBasic60, styleBig100 };
    enum class Color {
        colorBasicF0F0F0,
        colorBasicD0D0D0,
        colorBasic202020,
        colorPlain000000,
        colorGeneralFF6060,
        colorSecondaryFFDC60,
        colorTertiaryFFEEB1,
        colorDark583030,
        colorGreen00740C,
        colorError7F0000,
        colorSuccess027F00,
        colorProcess,
        colorHint,
    };
    static const PresetSchema& schema();
};

using DesignConfigBasicOptional = DesignPresetOptional<BasicPreset>;
using DesignConfigClassicOptional = DesignPresetOptional<ClassicPreset>;
using DesignConfigModernOptional = DesignPresetOptional<ModernPreset>;
using DesignConfigBasic = DesignPresetResolved<BasicPreset>;
using DesignConfigClassic = DesignPresetResolved<ClassicPreset>;
using DesignConfigModern = DesignPresetResolved<ModernPreset>;
