/*
 * The white-label look of one brand: one optional field per JSON key, with forEachField handing
 * each field and its key to a visitor in a fixed order. The field's type picks the DesignJson read
 * and toValue overloads: texts, raw JSON kept as given, colours parsed from hexadecimal text,
 * numbers, lists of texts, named maps and nested records. The preset checks compare the preset
 * text, and isDefaultUpperCase and getProductImageShape turn caps and product_image_shape into
 * values with fallbacks.
 */
#pragma once

#include "ButtonBarSetting.h"
#include "DesignConfigQuestionnaire.h"
#include "DesignPresets.h"
#include "DesignRecord.h"
#include "MapsConfig.h"
#include "TapBarSetting.h"
#include "TimeInterval.h"

// getProductImageShape yields rectangle only for "rectangle" and square for anything else.
enum class ProductImageShape { rectangle, square };

// The white-label description of one brand's look. Every key is optional; empty fields are omitted
// on output and keys are written in declaration order. Keys marked "carried" drive nothing here but
// are read strictly and written back unchanged.
class DesignConfig : public DesignRecord<DesignConfig> {
public:
    std::optional<QString> activeOrder;
    std::optional<QString> alarmEfood;
    // Its key contains "key", so DesignFormat::forLog masks its value in log lines.
    std::optional<QString> androidNotificationIcon;
    std::optional<QString> appMetricaAppId;
    std::optional<QString> appMetricaKey;
    // Json fields accept any JSON type, null included, and are written back exactly as read.
    std::optional<Json> appleTracking;
    std::optional<QString> avatarPlaceholderFemale;
    std::optional<QString> avatarPlaceholderMale;
    std::optional<QString> avatarPlaceholderNeutral;
    std::optional<QString> backgroundDish;
    std::optional<QString> backgroundImage;
    // QColor fields take text that ToolsMapper::asColor parses; other text fails as "a hexadecimal
    // colour". They are written as "#" and eight lowercase hex digits, alpha first: opaque red
    // becomes "#ffff0000".
    std::optional<QColor> bannerLabelTextColor;
    std::optional<QString> brandCoverPlaceholder;
    // Each item is a ButtonBarSetting record.
    std::optional<std::vector<ButtonBarSetting>> buttonBarSettings;
    // Read only when the key is present, through ToolsMapper::asDoubleNullable.
    std::optional<double> buttonBorderRadius;
    std::optional<QColor> buttonPrimaryTextColor;
    std::optional<QColor> buttonSecondaryTextColor;
    // Read raw and interpreted by isDefaultUpperCase through tolerantBool, which takes booleans,
    // the numbers 1 and 0, and "true", "yes", "on", "false", "no", "off" in any case.
    std::optional<Json> caps;
    std::optional<Json> catalogCartButtonEnabled;
    std::optional<NamedValues<TimeInterval>> categorySchedule;
    std::optional<QString> clickHouseUserName;
    // The key contains "password", so forLog masks the value.
    std::optional<QString> clickHousePassword;
    std::optional<QString> codeType;
    std::optional<Json> collapseModifierList;
    // These colours override the roles of the active preset that share their key.
    std::optional<ColorStyles> colorStyles;
    // Only "light" and "dark" set this; any other value leaves it empty and raises no error.
    std::optional<ColorTheme> colorTheme;
    std::optional<Json> confirmationLoyaltyStatus;
    // defaultDesignConfig fills all three preset records with empty values.
    std::optional<DesignConfigBasicOptional> designConfigBasic;
    std::optional<DesignConfigClassicOptional> designConfigClassic;
    std::optional<DesignConfigModernOptional> designConfigModern;
    std::optional<QString> dishPlaceholder;
    std::optional<QString> displayMode;
    std::optional<Json> emailVisibility;
    std::optional<QString> favoriteIconActive;
    std::optional<QString> favoriteIconDisable;
    std::optional<FontStyles> fontStyles;
    std::optional<QString> headerLogo;
    std::optional<QColor> heartIconColor;
    std::optional<Json> hideAddButtonInProductCard;
    std::optional<QString> homescreenMap;
    std::optional<QString> ipadIos;
    std::optional<QString> itcTeamId;
    std::optional<QColor> level1;
    std::optional<QColor> level2;
    std::optional<QColor> level3;
    std::optional<QColor> level4;
    std::optional<QString> loyaltySystem;
    std::optional<Json> nearestTime;
    std::optional<QString> mapStyle;
    std::optional<MapsConfig> maps;
    std::optional<Json> menuPriceProductOnly;
    std::optional<QString> multibrandStartScreen;
    std::optional<Json> mychoice;
    // An object whose every member must be a list of texts; a member of another type fails, naming
    // that member.
    std::optional<NamedValues<QStringList>> onboarding;
    std::optional<QString> preloaderFile;
    std::optional<QColor> preloaderTone;
    // isBasic, isClassic and isModern compare this exactly; absent or any other text makes all
    // three false.
    std::optional<QString> preset;
    std::optional<QString> productCardBorders;
    std::optional<QString> productImageShape;
    std::optional<QColor> productListPriceTextColor;
    std::optional<QString> promotionBannerPlaceholder;
    std::optional<DesignConfigQuestionnaire> questionnaire;
    std::optional<Json> restaurantForDeliveryShow;
    std::optional<double> roundedCard;
    std::optional<double> roundedCardMargin;
    // Every item must be a text; another type fails with the item's index in the path.
    std::optional<QStringList> serviceProducts;
    std::optional<QString> spentPointsType;
    std::optional<QString> spicesDishImage;
    std::optional<QString> splashScreenBackground;
    std::optional<QString> splashScreenBackgroundVideo;
    std::optional<QString> splashScreenLogo;
    std::optional<Json> splashScreenPreloader;
    // Kept as text, not parsed as a colour like the QColor fields.
    std::optional<QString> splashScreenSurfaceColor;
    std::optional<QString> stampsDoneIcon;
    std::optional<QString> stopList;
    std::optional<std::vector<TapBarSetting>> tapbarSettings;
    std::optional<QColor> tabActiveTextColor;
    std::optional<QColor> tabBarIconActiveColor;
    std::optional<QString> teamId;
    std::optional<QString> timeChangingControl;

    // Calls visit(key, field) for every field, in the order of the keys.
    template <typename Self, typename Visit>
    static void forEachField(Self& config, Visit&& visit);

    // fromJson throws JsonDecodeError on a type violation, naming the key path.
    QString typeName() const override { return QStringLiteral("DesignConfig"); }

    // An absent preset compares unequal, so each check is false.
    bool isBasic() const { return preset == QLatin1String("basic"); }
    bool isClassic() const { return preset == QLatin1String("classic"); }
    bool isModern() const { return preset == QLatin1String("modern"); }
    // Texts are in capitals unless "caps" reads as false.
    bool isDefaultUpperCase() const;
    ProductImageShape getProductImageShape() const;
};

template <typename Self, typename Visit>
void DesignConfig::forEachField(Self& c, Visit&& visit) {
    // The order of these calls is the order of the keys written; a key may appear only once.
    visit("active_order", c.activeOrder);
    visit("alarm_efood", c.alarmEfood);
    visit("android_notification_icon", c.androidNotificationIcon);
    visit("app_metrica_app_id", c.appMetricaAppId);
    visit("app_metrica_key", c.appMetricaKey);
    visit("apple_tracking", c.appleTracking);
    visit("avatar_placeholder_female", c.avatarPlaceholderFemale);
    visit("avatar_placeholder_male", c.avatarPlaceholderMale);
    visit("avatar_placeholder_neutral", c.avatarPlaceholderNeutral);
    visit("background_dish", c.backgroundDish);
    visit("background_image", c.backgroundImage);
    visit("banner_label_text_color", c.bannerLabelTextColor);
    visit("brand_cover_placeholder", c.brandCoverPlaceholder);
    visit("button_bar_settings", c.buttonBarSettings);
    visit("button_border_radius", c.buttonBorderRadius);
    visit("button_primary_text_color", c.buttonPrimaryTextColor);
    visit("button_secondary_text_color", c.buttonSecondaryTextColor);
    visit("caps", c.caps);
    visit("catalog_cart_button_enabled", c.catalogCartButtonEnabled);
    visit("category_schedule", c.categorySchedule);
    visit("click_house_user_name", c.clickHouseUserName);
    visit("click_house_password", c.clickHousePassword);
    visit("code_type", c.codeType);
    visit("collapse_modifier_list", c.collapseModifierList);
    visit("color_styles", c.colorStyles);
    visit("color_theme", c.colorTheme);
    visit("confirmation_loyalty_status", c.confirmationLoyaltyStatus);
    visit("design_config_basic", c.designConfigBasic);
    visit("design_config_classic", c.designConfigClassic);
    visit("design_config_modern", c.designConfigModern);
    visit("dish_placeholder", c.dishPlaceholder);
    visit("display_mode", c.displayMode);
    visit("email_visibility", c.emailVisibility);
    visit("favorite_icon_active", c.favoriteIconActive);
    visit("favorite_icon_disable", c.favoriteIconDisable);
    visit("font_styles", c.fontStyles);
    visit("header_logo", c.headerLogo);
    visit("heart_icon_color", c.heartIconColor);
    visit("hide_add_button_in_product_card", c.hideAddButtonInProductCard);
    visit("homescreen_map", c.homescreenMap);
    visit("ipad_ios", c.ipadIos);
    visit("itc_team_id", c.itcTeamId);
    // The keys have an underscore before the digit while the field names do not.
    visit("level_1", c.level1);
    visit("level_2", c.level2);
    visit("level_3", c.level3);
    visit("level_4", c.level4);
    visit("loyalty_system", c.loyaltySystem);
    // nearest_time stands before map_style, out of alphabetical order; output keeps this order.
    visit("nearest_time", c.nearestTime);
    visit("map_style", c.mapStyle);
    visit("maps", c.maps);
    visit("menu_price_product_only", c.menuPriceProductOnly);
    visit("multibrand_start_screen", c.multibrandStartScreen);
    visit("mychoice", c.mychoice);
    visit("onboarding", c.onboarding);
    visit("preloader_file", c.preloaderFile);
    visit("preloader_tone", c.preloaderTone);
    visit("preset", c.preset);
    visit("product_card_borders", c.productCardBorders);
    visit("product_image_shape", c.productImageShape);
    visit("product_list_price_text_color", c.productListPriceTextColor);
    visit("promotion_banner_placeholder", c.promotionBannerPlaceholder);
    visit("questionnaire", c.questionnaire);
    visit("restaurant_for_delivery_show", c.restaurantForDeliveryShow);
    visit("rounded_card", c.roundedCard);
    visit("rounded_card_margin", c.roundedCardMargin);
    visit("service_products", c.serviceProducts);
    visit("spent_points_type", c.spentPointsType);
    visit("spices_dish_image", c.spicesDishImage);
    visit("splash_screen_background", c.splashScreenBackground);
    visit("splash_screen_background_video", c.splashScreenBackgroundVideo);
    visit("splash_screen_logo", c.splashScreenLogo);
    visit("splash_screen_preloader", c.splashScreenPreloader);
    visit("splash_screen_surface_color", c.splashScreenSurfaceColor);
    visit("stamps_done_icon", c.stampsDoneIcon);
    // The only key with a hyphen; it must match the JSON exactly.
    visit("stop-list", c.stopList);
    // tapbar_settings precedes tab_active_text_color here, so output keeps that order too.
    visit("tapbar_settings", c.tapbarSettings);
    visit("tab_active_text_color", c.tabActiveTextColor);
    visit("tab_bar_icon_active_color", c.tabBarIconActiveColor);
    visit("team_id", c.teamId);
    visit("time_changing_control", c.timeChangingControl);
}

// The design before any build configuration: the basic preset with empty preset records.
const DesignConfig& defaultDesignConfig();
