#pragma once

#include "DesignConfig.h"
#include "DesignRoles.h"
#include "DesignTexts.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

// The effective design: computed from the build configuration, the forced preset and theme of the
// diagnostics screen and the built-in presets, recomputed on every change. Views pick values per
// preset through configSwitch and textSwitch and never branch on the preset name.
//
// QML reads it as the design singleton: the resolved roles of each preset (`Design.basic.colorHint`,
// `Design.classic.styleName50`), `Design.configSwitch(a, b, c)`, `Design.textSwitch(a, b, c)` for a
// scaled font description, the texts by key (`Design.texts.orderTitle`, `Design.titles.orderTitle`)
// and `Design.pluralBonus(n)`. Everything changes together with `designChanged`.
class ServiceHalvexDesign : public QObject {
    Q_OBJECT
    /** @brief Roles of the basic preset: colour roles as colours, text-style roles as font descriptions. */
    Q_PROPERTY(DesignRoles* basic READ basic NOTIFY designChanged)
    /** @brief Roles of the classic preset. */
    Q_PROPERTY(DesignRoles* classic READ classic NOTIFY designChanged)
    /** @brief Roles of the modern preset. */
    Q_PROPERTY(DesignRoles* modern READ modern NOTIFY designChanged)
    /** @brief UI texts by translation key. */
    Q_PROPERTY(DesignTexts* texts READ texts NOTIFY designChanged)
    /** @brief UI texts by translation key, in capitals unless the design says otherwise. */
    Q_PROPERTY(DesignTexts* titles READ titles NOTIFY designChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY designChanged)
    Q_PROPERTY(bool isLight READ isLight NOTIFY designChanged)
    Q_PROPERTY(double dividerSize READ dividerSize NOTIFY designChanged)
    /** @brief True where an element made only for the basic preset is shown. */
    Q_PROPERTY(bool onlyBasic READ onlyBasic NOTIFY designChanged)
    /** @brief True where an element made only for the modern preset is shown. */
    Q_PROPERTY(bool onlyModern READ onlyModern NOTIFY designChanged)
    Q_PROPERTY(QString designedAsset READ designedAsset NOTIFY designChanged)
    /** @brief Titles and button labels are shown in capitals (the design's "caps" is not false). */
    Q_PROPERTY(bool isUpperCase READ isUpperCase NOTIFY designChanged)
    /** @brief The configuration's "button_primary_text_color", or undefined. */
    Q_PROPERTY(QVariant buttonPrimaryTextColor READ buttonPrimaryTextColor NOTIFY designChanged)
    /** @brief The configuration's "button_secondary_text_color", or undefined. */
    Q_PROPERTY(QVariant buttonSecondaryTextColor READ buttonSecondaryTextColor NOTIFY designChanged)
    /** @brief The configuration's "button_border_radius", or undefined. */
    Q_PROPERTY(QVariant buttonBorderRadius READ buttonBorderRadius NOTIFY designChanged)
    /** @brief The configuration's "preloader_tone", or undefined. */
    Q_PROPERTY(QVariant preloaderTone READ preloaderTone NOTIFY designChanged)
    /** @brief The configuration's "rounded_card", or undefined. */
    Q_PROPERTY(QVariant roundedCard READ roundedCard NOTIFY designChanged)
    /** @brief The configuration's "banner_label_text_color", or undefined. */
    Q_PROPERTY(QVariant bannerLabelTextColor READ bannerLabelTextColor NOTIFY designChanged)
    /** @brief The configuration's "product_list_price_text_color", or undefined. */
    Q_PROPERTY(QVariant productListPriceTextColor READ productListPriceTextColor NOTIFY designChanged)
    /** @brief The configuration has a "background_dish". */
    Q_PROPERTY(bool hasBackgroundDish READ hasBackgroundDish NOTIFY designChanged)
    /** @brief Dish pictures fill their box's width and are cropped ("product_image_shape" "rectangle"). */
    Q_PROPERTY(bool isProductImageRectangle READ isProductImageRectangle NOTIFY designChanged)
    /** @brief The designed picture of a promotion without one ("promotion_banner_placeholder"), or empty. */
    Q_PROPERTY(QString promotionBannerPlaceholder READ promotionBannerPlaceholder NOTIFY designChanged)
    /** @brief The designed picture of a dish without one ("dish_placeholder"), or empty. */
    Q_PROPERTY(QString dishPlaceholder READ dishPlaceholder NOTIFY designChanged)

public:
    ServiceHalvexDesign();

    const DesignConfig& designConfig() const { return m_designConfig; }
    const std::optional<QString>& preset() const { return m_preset; }
    const std::optional<QString>& colorTheme() const { return m_colorTheme; }
    // The drawn preset's colour roles ("colorGeneralFF1E1E") that the design configuration itself
    // sets (a preset object or "color_styles") to another colour than the theme's.
    const QStringList& brandColorRoles() const { return m_brandColorRoles; }
    bool isBrandRole(const QString& role) const { return m_brandColorRoles.contains(role); }
    // The drawn preset's colour role of that name; invalid for a name that is none.
    QColor drawnColor(const QString& role) const;

    // Recomputes the design from the current sources; throws when the configuration does not parse,
    // keeping the previous design.
    void onBuildConfigUpdate();
    DesignConfig createDesignConfig(const std::optional<DesignConfig>& brandConfig) const;
    // The three preset fields resolved with the theme set of the configuration's colour theme.
    static DesignConfig applyColorTheme(const DesignConfig& config);
    // Force a preset ("basic", "classic", "modern") or a theme ("light", "dark"); null clears it.
    void setDesignConfigType(const std::optional<QString>& preset);
    void setDesignConfigColor(const std::optional<QString>& theme);

    // Calls the function of the drawn preset with its resolved record: classic, modern, or basic for
    // any other or missing preset.
    template <typename Basic, typename Classic, typename Modern>
    auto configSwitch(Basic basic, Classic classic, Modern modern) const {
        if (m_designConfig.isClassic())
            return classic(m_classic);
        if (m_designConfig.isModern())
            return modern(m_modern);
        return basic(m_basic);
    }
    // The chosen text style with its font size (14 when it has none) scaled for the display.
    template <typename Basic, typename Classic, typename Modern>
    TextStyle textSwitch(Basic basic, Classic classic, Modern modern) const {
        return scaled(configSwitch(basic, classic, modern));
    }
    // For QML: the one of three values that belongs to the drawn preset.
    Q_INVOKABLE QVariant configSwitch(const QVariant& basic, const QVariant& classic,
                                      const QVariant& modern) const;
    // For QML: the chosen font description of the roles maps, with its size scaled for the display.
    Q_INVOKABLE QVariantMap textSwitch(const QVariant& basic, const QVariant& classic,
                                       const QVariant& modern) const;
    Q_INVOKABLE QString pluralBonus(int count) const;

    bool isBasic() const { return m_designConfig.isBasic(); }
    bool isModern() const { return m_designConfig.isModern(); }
    ColorTheme getColorTheme() const;
    bool isDark() const { return getColorTheme() == ColorTheme::dark; }
    bool isLight() const { return getColorTheme() == ColorTheme::light; }
    double dividerSize() const;
    bool onlyBasic() const;
    bool onlyModern() const;
    QString designedAsset() const;
    QVariant buttonPrimaryTextColor() const;
    QVariant buttonSecondaryTextColor() const;
    QVariant buttonBorderRadius() const;
    QVariant preloaderTone() const;
    QVariant roundedCard() const;
    QVariant bannerLabelTextColor() const;
    QVariant productListPriceTextColor() const;
    bool hasBackgroundDish() const { return m_designConfig.backgroundDish.has_value(); }
    bool isProductImageRectangle() const;
    QString promotionBannerPlaceholder() const {
        return placeholderSource(m_designConfig.promotionBannerPlaceholder);
    }
    QString dishPlaceholder() const { return placeholderSource(m_designConfig.dishPlaceholder); }
    // The designed placeholder picture's address for the views, or empty without one.
    static QString placeholderSource(const std::optional<QString>& value);
    QString toUpperCaseIfDefault(const QString& text) const;
    bool isUpperCase() const { return m_designConfig.isDefaultUpperCase(); }

    // The objects stay; their values change with the design (and the font sizes QML scales with the
    // display, hence the design's notification on the properties).
    DesignRoles* basic() { return &m_basicRoles; }
    DesignRoles* classic() { return &m_classicRoles; }
    DesignRoles* modern() { return &m_modernRoles; }
    DesignTexts* texts() { return &m_texts; }
    DesignTexts* titles() { return &m_titles; }

    // A font description for QML: "font", "pixelSize", "lineHeight" (factor), "letterSpacing".
    static QVariantMap describe(const TextStyle& style);

Q_SIGNALS:
    void designChanged();

private:
    struct Composed {
        DesignConfig config;
        QStringList brandColorRoles;
    };
    Composed compose(const std::optional<DesignConfig>& brandConfig) const;
    void setDesignConfig(DesignConfig config, QStringList brandColorRoles = {});
    TextStyle scaled(const TextStyle& style) const;
    static QVariantMap rolesOf(const DesignPresetRecord& record);
    static void applyLanguageOverrides(Json& merged);

    DesignConfig m_designConfig;
    std::optional<QString> m_preset;
    std::optional<QString> m_colorTheme;
    QStringList m_brandColorRoles;
    DesignConfigBasic m_basic;
    DesignConfigClassic m_classic;
    DesignConfigModern m_modern;
    DesignRoles m_basicRoles;
    DesignRoles m_classicRoles;
    DesignRoles m_modernRoles;
    DesignTexts m_texts{false};
    DesignTexts m_titles{true};
};
