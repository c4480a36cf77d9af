/*
 * Checks how DesignConfig reads its JSON format and writes it back: colours, text styles, tolerant
 * flags and enumerations, errors that carry the key path, a full round trip and the defaults. Each
 * case builds JSON text and decodes it through JsonReader into DesignConfig::fromJson, then reads
 * fields or compares the toJson output as text. A decode failure leaves fromJson as a thrown
 * JsonDecodeError, so a case meant to fail must never reach the line after its parse.
 */
#include "DesignConfig.h"

#include "TestEnvironment.h"

namespace {
DesignConfig parse(const char* text) {
    // Parses the text to Json, wraps it in a JsonReader and decodes it; any JsonDecodeError
    // propagates to the caller, which the type-violation test relies on.
    return DesignConfig::fromJson(JsonReader(JsonReader::parse(std::string(text))));
}

// A configuration with every key of the format set.
const char* fullConfig = R"({
  "active_order": "a", "alarm_efood": "b", "android_notification_icon": "c", "app_metrica_app_id": "d",
  "app_metrica_key": "e", "apple_tracking": "yes", "avatar_placeholder_female": "f.png",
  "avatar_placeholder_male": "m.png", "avatar_placeholder_neutral": "n.png", "background_dish": "#EEEEEE",
  "background_image": "bg.png", "banner_label_text_color": "#FF0000", "brand_cover_placeholder": "cover.png",
  "button_bar_settings": [{"link": "l", "labels": {"ru": "Меню"}}, {}], "button_border_radius": "12",
  "button_primary_text_color": "80FF0000", "button_secondary_text_color": "00ff00", "caps": "No",
  "catalog_cart_button_enabled": 1, "category_schedule": {"breakfast": {"from": "08:00", "to": "11:00"}},
  "click_house_user_name": "u", "click_house_password": "p", "code_type": "qr", "collapse_modifier_list": true,
  "color_styles": {"general": "#00FF00", "flex_background": "#010203"}, "color_theme": "dark",
  "confirmation_loyalty_status": "strict", "design_config_basic": {"small": {"font_family": "Pragmatica", "size": 16,
  "letter_spacing": 25, "weight": 450}, "languages": {"ru": {"big": null}}, "general": "#FF0000"},
  "design_config_classic": {"title": {"font_family": "fonts/Helsa Display.otf", "size": 70}},
  "design_config_modern": {"hint": "#123456"}, "dish_placeholder": "dish.png", "display_mode": "x",
  "email_visibility": false, "favorite_icon_active": "fa", "favorite_icon_disable": "fd",
  "font_styles": {"title": {"font_family": "Helsa Display", "size": 72, "height": 0.9}}, "header_logo": "logo",
  "heart_icon_color": "#FFFFFF", "hide_add_button_in_product_card": "on", "homescreen_map": "map", "ipad_ios": "i",
  "itc_team_id": "t", "level_1": "#111111", "level_2": "#222222", "level_3": "#333333", "level_4": "#444444",
  "loyalty_system": "ls", "nearest_time": 0, "map_style": "ms", "maps": {"map_service": "yandex"},
  "menu_price_product_only": [1], "multibrand_start_screen": "ms", "mychoice": {"a": 1},
  "onboarding": {"first": ["a.png", "b.png"]}, "preloader_file": "images/loader.png", "preloader_tone": "#AABBCC",
  "preset": "classic", "product_card_borders": "none", "product_image_shape": "rectangle",
  "product_list_price_text_color": "#000000", "promotion_banner_placeholder": "promo.png",
  "questionnaire": {"sex": true, "email": "required"}, "restaurant_for_delivery_show": "1", "rounded_card": 16.5,
  "rounded_card_margin": " 4 ", "service_products": ["tips"], "spent_points_type": "all",
  "spices_dish_image": "spices.png", "splash_screen_background": "s.png", "splash_screen_background_video": "s.mp4",
  "splash_screen_logo": "sl.png", "splash_screen_preloader": "off", "splash_screen_surface_color": "#FFFFFF",
  "stamps_done_icon": "stamp.png", "stop-list": "hide", "tapbar_settings": [{"deeplink": "d", "order": 2.7}],
  "tab_active_text_color": "#FEFEFE", "tab_bar_icon_active_color": "#ABCDEF", "team_id": "team",
  "time_changing_control": "tc", "unknown_key": "dropped"
})";
} // namespace

// With or without '#', six digits read as opaque (alpha FF) and eight digits keep their leading
// alpha, so "#FF0000" and "FF0000" both give 0xFFFF0000; writing gives '#' plus eight lower-case
// digits, "#ffff0000".
TEST(DesignConfigFormat, ColoursReadSixOrEightDigitsAndWriteEightLowerCase) {
    struct Case {
        const char* text;
        QRgb argb;
    };
    const std::vector<Case> cases{
        {"#FF0000", 0xFFFF0000}, {"FF0000", 0xFFFF0000}, {"#80FF0000", 0x80FF0000}, {"80FF0000", 0x80FF0000}};
    for (const auto& c : cases) {
        const DesignConfig config = DesignConfig::fromJson(JsonReader(Json{{"level_1", c.text}}));
        EXPECT_EQ(config.level1->rgba(), c.argb) << c.text;
    }
    EXPECT_EQ(parse(R"({"level_1": "#FF0000"})").toJson()["level_1"], "#ffff0000");
}

// The family path "fonts/Helsa Display.otf" is cut to "Helsa Display", and the quoted size "50"
// reads as the number 50. Letter spacing -2 at size 50 is stored as -1.0 px and written back as
// -2.0. "small" has a spacing of 4 but no size, so no pixel value is stored and null is written.
TEST(DesignConfigFormat, TextStylesReduceTheFamilyAndStoreLetterSpacingInPixels) {
    const DesignConfig config = parse(R"({"font_styles": {
        "big": {"font_family": "fonts/Helsa Display.otf", "size": "50", "letter_spacing": -2},
        "small": {"font_family": "Pragmatica", "letter_spacing": 4, "weight": 450, "width": 90}}})");
    // In the styles table, "big" lands at index 5 and "small" at index 0, as this test reads them.
    const TextStyle big = *config.fontStyles->styles.at(5);
    EXPECT_EQ(big.fontFamily, "Helsa Display");
    EXPECT_EQ(big.fontSize, 50);
    EXPECT_EQ(big.letterSpacing, -1.0);
    // An absent height stays unset and is written as null. size, height, font_family and
    // letter_spacing appear in every output shown, but weight and width appear only when set.
    EXPECT_FALSE(big.height);
    EXPECT_TRUE(big.fontVariations.empty());
    EXPECT_EQ(big.fontFamilyFallback, QStringList{"Pragmatica"});
    EXPECT_EQ(big.toJson().dump(),
              R"({"size":50.0,"height":null,"font_family":"Helsa Display","letter_spacing":-2.0})");

    const TextStyle small = *config.fontStyles->styles.at(0);
    EXPECT_FALSE(small.letterSpacing);
    EXPECT_EQ(
        small.toJson().dump(),
        R"({"size":null,"height":null,"font_family":"Pragmatica","letter_spacing":null,"weight":450.0,"width":90.0})");
    const QFont font = small.toFont();
    EXPECT_EQ(font.weight(), 450);
    EXPECT_EQ(font.stretch(), 90);
    EXPECT_EQ(font.families(), QStringList{"Pragmatica"});
    EXPECT_EQ(big.toFont().families(), (QStringList{"Helsa Display", "Pragmatica"}));
}

// Only recognised "off" values turn upper case off: "No" and "OFF" in any case, 0 and false. Any
// other string, any other number, null or a missing key leaves the default upper case on.
TEST(DesignConfigFormat, FlagsAndEnumerationsReadTolerantly) {
    struct Case {
        const char* json;
        bool upperCase;
    };
    const std::vector<Case> caps{{R"({"caps": "No"})", false},   {R"({"caps": 0})", false},
                                 {R"({"caps": "OFF"})", false},  {R"({"caps": false})", false},
                                 {R"({"caps": "maybe"})", true}, {R"({"caps": 2})", true},
                                 {R"({"caps": null})", true},    {R"({})", true}};
    for (const auto& c : caps)
        EXPECT_EQ(parse(c.json).isDefaultUpperCase(), c.upperCase) << c.json;

    // Enumeration strings match case-sensitively: "Dark" leaves the theme unset instead of
    // failing, and a number is also dropped without an error.
    EXPECT_FALSE(parse(R"({"color_theme": "Dark"})").colorTheme);
    EXPECT_FALSE(parse(R"({"color_theme": 1})").colorTheme);
    EXPECT_EQ(parse(R"({"color_theme": "dark"})").colorTheme, ColorTheme::dark);
    // An unrecognised shape string falls back to square.
    EXPECT_EQ(parse(R"({"product_image_shape": "Rectangle"})").getProductImageShape(),
              ProductImageShape::square);
    EXPECT_EQ(parse(R"({"product_image_shape": "rectangle"})").getProductImageShape(),
              ProductImageShape::rectangle);
    EXPECT_FALSE(parse(R"({"preset": "Modern"})").isModern());
    // A numeric string is accepted and the space inside "1 6" is dropped, giving 16; text with no
    // number leaves the field unset.
    EXPECT_EQ(parse(R"({"rounded_card": "1 6"})").roundedCard, 16);
    EXPECT_FALSE(parse(R"({"rounded_card": "abc"})").roundedCard);
}

// Unlike the tolerant cases above, a value of the wrong JSON type or an unreadable colour throws.
// The message begins with the key path and a colon: nested keys join with '.', array elements add
// [index], and a style missing its required font_family names that key.
TEST(DesignConfigFormat, TypeViolationsFailTheWholeConfigurationWithTheKeyPath) {
    struct Case {
        const char* json;
        const char* path;
    };
    const std::vector<Case> cases{
        {R"({"preset": 1})", "preset"},
        {R"({"level_1": "#GG0000"})", "level_1"},
        {R"({"level_1": 255})", "level_1"},
        {R"({"color_styles": []})", "color_styles"},
        {R"({"maps": "yandex"})", "maps"},
        {R"({"tapbar_settings": {}})", "tapbar_settings"},
        {R"({"service_products": ["tips", 2]})", "service_products[1]"},
        {R"({"onboarding": {"first": "a.png"}})", "onboarding.first"},
        {R"({"font_styles": {"big": {"size": 50}}})", "font_styles.big.font_family"},
        {R"({"design_config_basic": {"languages": {"ru": {"big": {"size": 1}}}}})",
         "design_config_basic.languages.ru.big.font_family"},
        {R"({"design_config_classic": {"general": "red"}})", "design_config_classic.general"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.json);
            // Reached only when the parse did not throw.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const JsonDecodeError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QString::fromUtf8(c.path) + ":"))
                << error.what();
        }
    }
}

TEST(DesignConfigFormat, AFullConfigurationSurvivesARoundTrip) {
    const DesignConfig config = parse(fullConfig);
    const Json written = config.toJson();
    // 81 keys go in, and only the 80 known ones come out.
    EXPECT_EQ(written.size(), 80u);
    EXPECT_FALSE(written.contains("unknown_key"));
    // Keys come out in declaration order, which is the order of the input here.
    const Json input = JsonReader::parse(std::string(fullConfig));
    std::vector<std::string> inputKeys, writtenKeys;
    for (const auto& [key, value] : input.items()) {
        if (key != "unknown_key")
            inputKeys.push_back(key);
    }
    for (const auto& [key, value] : written.items())
        writtenKeys.push_back(key);
    EXPECT_EQ(writtenKeys, inputKeys);

    // The eight-digit colour keeps its 80 alpha; the numeric string "12" is written as the number
    // 12.0.
    EXPECT_EQ(written["button_primary_text_color"], "#80ff0000");
    EXPECT_EQ(written["button_border_radius"], 12.0);
    // Nested objects are written with every field they omit filled with an empty default. The
    // tapbar order 2.7 comes back as 2.
    EXPECT_EQ(
        written["maps"].dump(),
        R"({"map_service":"yandex","homescreen_map":"","map_style":"","api_key":"","yandex_web_api_key":""})");
    EXPECT_EQ(written["tapbar_settings"].dump(),
              R"([{"deeplink":"d","icon":"","icon_active":"","order":2}])");
    // An empty element of button_bar_settings is written with only its link, as an empty string.
    EXPECT_EQ(written["button_bar_settings"][1].dump(), R"({"link":""})");
    // A preset object keeps a null language style as null, integer sizes are written as doubles,
    // and its colour is written in the eight-digit form.
    EXPECT_EQ(
        written["design_config_basic"].dump(),
        R"({"small":{"size":16.0,"height":null,"font_family":"Pragmatica","letter_spacing":25.0,"weight":450.0},)"
        R"("languages":{"ru":{"big":null}},"general":"#ffff0000"})");
    EXPECT_EQ(written["color_styles"].dump(), R"({"general":"#ff00ff00","flex_background":"#ff010203"})");

    // Reading the written JSON back gives an equal configuration, down to the nested preset and
    // colour fields, and category_schedule keeps its entries as name and range pairs.
    const DesignConfig again = DesignConfig::fromJson(JsonReader(written));
    EXPECT_EQ(again, config);
    EXPECT_EQ(again.designConfigBasic, config.designConfigBasic);
    EXPECT_EQ(again.buttonPrimaryTextColor, config.buttonPrimaryTextColor);
    EXPECT_EQ(again.categorySchedule->front().second.to, "11:00");
}

TEST(DesignConfigFormat, TheDefaultConfigurationIsBasicWithEmptyPresets) {
    // defaultDesignConfig sets preset basic and three empty preset objects. A default-constructed
    // DesignConfig has every field unset, and unset fields are left out of toJson, which yields
    // {}.
    EXPECT_EQ(
        defaultDesignConfig().toJson().dump(),
        R"({"design_config_basic":{},"design_config_classic":{},"design_config_modern":{},"preset":"basic"})");
    EXPECT_EQ(DesignConfig().toJson().dump(), "{}");
}
