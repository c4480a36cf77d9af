/*
 * Exposes one preset's resolved roles to QML through a single QVariantMap. setRoles replaces the
 * whole map and emits changed, the NOTIFY signal of every property, so one call makes QML re-read
 * all of them. Each getter looks up its own property name as the key: a name the map lacks yields
 * an empty map for a style and an invalid QColor for a colour, never an error. Property names,
 * getter strings and map keys must agree exactly, since a misspelling reads as a missing role.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QVariantMap>

// The resolved roles of one design preset as QML reads them (`Design.basic.colorGeneralFF1E1E`): colour
// roles as colours, text-style roles as font descriptions (ServiceHalvexDesign::describe). It declares the
// roles of all three presets, so that the QML tools know every name; a preset answers its own roles and
// leaves the others empty.
class DesignRoles : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap styleBasic60 READ styleBasic60 NOTIFY changed)
    Q_PROPERTY(QVariantMap styleBig100 READ styleBig100 NOTIFY changed)
    Q_PROPERTY(QVariantMap styleBig110 READ styleBig110 NOTIFY changed)
    Q_PROPERTY(QVariantMap styleGSmall2 READ styleGSmall2 NOTIFY changed)
    Q_PROPERTY(QVariantMap styleMedium20 READ styleMedium20 NOTIFY changed)
    Q_PROPERTY(QVariantMap styleName40 READ styleName40 NOTIFY changed)
    Q_PROPERTY(QVariantMap styleName42 READ styleName42 NOTIFY changed)
    Q_PROPERTY(QVariantMap styleName50 READ styleName50 NOTIFY changed)
    Q_PROPERTY(QVariantMap styleSmall12 READ styleSmall12 NOTIFY changed)
    Q_PROPERTY(QVariantMap styleSmall14 READ styleSmall14 NOTIFY changed)
    Q_PROPERTY(QVariantMap styleTitle70 READ styleTitle70 NOTIFY changed)
    Q_PROPERTY(QColor color101010 READ color101010 NOTIFY changed)
    Q_PROPERTY(QColor colorBasic080808 READ colorBasic080808 NOTIFY changed)
    Q_PROPERTY(QColor colorBasic202020 READ colorBasic202020 NOTIFY changed)
    Q_PROPERTY(QColor colorBasicD0D0D0 READ colorBasicD0D0D0 NOTIFY changed)
    Q_PROPERTY(QColor colorBasicD8D8D8 READ colorBasicD8D8D8 NOTIFY changed)
    Q_PROPERTY(QColor colorBasicF0F0F0 READ colorBasicF0F0F0 NOTIFY changed)
    Q_PROPERTY(QColor colorBasicF8F8F8 READ colorBasicF8F8F8 NOTIFY changed)
    Q_PROPERTY(QColor colorDark583030 READ colorDark583030 NOTIFY changed)
    Q_PROPERTY(QColor colorDark606060 READ colorDark606060 NOTIFY changed)
    Q_PROPERTY(QColor colorDark686868 READ colorDark686868 NOTIFY changed)
    Q_PROPERTY(QColor colorDark808080 READ colorDark808080 NOTIFY changed)
    Q_PROPERTY(QColor colorError7F0000 READ colorError7F0000 NOTIFY changed)
    Q_PROPERTY(QColor colorErrorD15555 READ colorErrorD15555 NOTIFY changed)
    Q_PROPERTY(QColor colorErrorFF1E1E READ colorErrorFF1E1E NOTIFY changed)
    Q_PROPERTY(QColor colorGeneral008D42 READ colorGeneral008D42 NOTIFY changed)
    Q_PROPERTY(QColor colorGeneralD1B155 READ colorGeneralD1B155 NOTIFY changed)
    Q_PROPERTY(QColor colorGeneralFF1E1E READ colorGeneralFF1E1E NOTIFY changed)
    Q_PROPERTY(QColor colorGeneralFF6060 READ colorGeneralFF6060 NOTIFY changed)
    Q_PROPERTY(QColor colorGreen00740C READ colorGreen00740C NOTIFY changed)
    Q_PROPERTY(QColor colorGreen43AF00 READ colorGreen43AF00 NOTIFY changed)
    Q_PROPERTY(QColor colorHint READ colorHint NOTIFY changed)
    Q_PROPERTY(QColor colorHintFFF1DC READ colorHintFFF1DC NOTIFY changed)
    Q_PROPERTY(QColor colorLight202020 READ colorLight202020 NOTIFY changed)
    Q_PROPERTY(QColor colorPlain000000 READ colorPlain000000 NOTIFY changed)
    Q_PROPERTY(QColor colorPlainFFFFFF READ colorPlainFFFFFF NOTIFY changed)
    Q_PROPERTY(QColor colorProcess READ colorProcess NOTIFY changed)
    Q_PROPERTY(QColor colorSecondary625225 READ colorSecondary625225 NOTIFY changed)
    Q_PROPERTY(QColor colorSecondaryFE9901 READ colorSecondaryFE9901 NOTIFY changed)
    Q_PROPERTY(QColor colorSecondaryFEC001 READ colorSecondaryFEC001 NOTIFY changed)
    Q_PROPERTY(QColor colorSecondaryFFDC60 READ colorSecondaryFFDC60 NOTIFY changed)
    Q_PROPERTY(QColor colorSuccess027F00 READ colorSuccess027F00 NOTIFY changed)
    Q_PROPERTY(QColor colorSuccess42AF00 READ colorSuccess42AF00 NOTIFY changed)
    Q_PROPERTY(QColor colorSuccess51CF5E READ colorSuccess51CF5E NOTIFY changed)
    Q_PROPERTY(QColor colorSuperDark303030 READ colorSuperDark303030 NOTIFY changed)
    Q_PROPERTY(QColor colorSuperDark383838 READ colorSuperDark383838 NOTIFY changed)
    Q_PROPERTY(QColor colorTertiaryF4B500 READ colorTertiaryF4B500 NOTIFY changed)
    Q_PROPERTY(QColor colorTertiaryFFEEB1 READ colorTertiaryFFEEB1 NOTIFY changed)

public:
    using QObject::QObject;

    // The roles by name, as ServiceHalvexDesign::rolesOf gives them; announces the change once.
    void setRoles(QVariantMap roles);
    // Returns a reference into this object, valid until the next setRoles or the object's
    // destruction.
    const QVariantMap& roles() const { return m_roles; }

    // Each style getter returns the value stored under its own name through toMap; a value that is
    // not a map also converts to an empty map.
    QVariantMap styleBasic60() const { return style("styleBasic60"); }
    // styleBig100 is the view name of the "big" key in both the basic and the modern schema;
    // styleBig110 is the classic one.
    QVariantMap styleBig100() const { return style("styleBig100"); }
    QVariantMap styleBig110() const { return style("styleBig110"); }
    // styleGSmall2 belongs to the basic schema only.
    QVariantMap styleGSmall2() const { return style("styleGSmall2"); }
    QVariantMap styleMedium20() const { return style("styleMedium20"); }
    // styleName40, styleName42 and styleName50 are the view names of the "name" key in the basic,
    // modern and classic schemas respectively.
    QVariantMap styleName40() const { return style("styleName40"); }
    QVariantMap styleName42() const { return style("styleName42"); }
    QVariantMap styleName50() const { return style("styleName50"); }
    QVariantMap styleSmall12() const { return style("styleSmall12"); }
    QVariantMap styleSmall14() const { return style("styleSmall14"); }
    // styleTitle70 belongs to the classic schema only.
    QVariantMap styleTitle70() const { return style("styleTitle70"); }
    // Each colour getter converts the stored value with value<QColor>(); a missing key gives a
    // default-constructed, invalid QColor. color101010 is the basic schema's "basic_3" role.
    QColor color101010() const { return color("color101010"); }
    QColor colorBasic080808() const { return color("colorBasic080808"); }
    QColor colorBasic202020() const { return color("colorBasic202020"); }
    QColor colorBasicD0D0D0() const { return color("colorBasicD0D0D0"); }
    QColor colorBasicD8D8D8() const { return color("colorBasicD8D8D8"); }
    QColor colorBasicF0F0F0() const { return color("colorBasicF0F0F0"); }
    QColor colorBasicF8F8F8() const { return color("colorBasicF8F8F8"); }
    QColor colorDark583030() const { return color("colorDark583030"); }
    QColor colorDark606060() const { return color("colorDark606060"); }
    QColor colorDark686868() const { return color("colorDark686868"); }
    QColor colorDark808080() const { return color("colorDark808080"); }
    QColor colorError7F0000() const { return color("colorError7F0000"); }
    QColor colorErrorD15555() const { return color("colorErrorD15555"); }
    QColor colorErrorFF1E1E() const { return color("colorErrorFF1E1E"); }
    QColor colorGeneral008D42() const { return color("colorGeneral008D42"); }
    QColor colorGeneralD1B155() const { return color("colorGeneralD1B155"); }
    QColor colorGeneralFF1E1E() const { return color("colorGeneralFF1E1E"); }
    QColor colorGeneralFF6060() const { return color("colorGeneralFF6060"); }
    QColor colorGreen00740C() const { return color("colorGreen00740C"); }
    QColor colorGreen43AF00() const { return color("colorGreen43AF00"); }
    // colorHint is the view name of "hint" in the basic and modern schemas, while the classic
    // schema names the same key colorHintFFF1DC.
    QColor colorHint() const { return color("colorHint"); }
    QColor colorHintFFF1DC() const { return color("colorHintFFF1DC"); }
    QColor colorLight202020() const { return color("colorLight202020"); }
    // Basic uses this name for its "plain_2" key, while classic and modern use it for "plain_1",
    // so one property reads different JSON keys depending on the preset.
    QColor colorPlain000000() const { return color("colorPlain000000"); }
    // The basic schema's "plain_1" role, whose built-in light value is 0xFFFEFEFE and dark value
    // 0xFF000000.
    QColor colorPlainFFFFFF() const { return color("colorPlainFFFFFF"); }
    // Shared by the "process" key of all three schemas, with different built-in fallbacks:
    // 0xFFFEC001 in basic, 0xFFFFDC60 in classic and 0xFF5F4E11 in modern.
    QColor colorProcess() const { return color("colorProcess"); }
    QColor colorSecondary625225() const { return color("colorSecondary625225"); }
    QColor colorSecondaryFE9901() const { return color("colorSecondaryFE9901"); }
    QColor colorSecondaryFEC001() const { return color("colorSecondaryFEC001"); }
    QColor colorSecondaryFFDC60() const { return color("colorSecondaryFFDC60"); }
    QColor colorSuccess027F00() const { return color("colorSuccess027F00"); }
    QColor colorSuccess42AF00() const { return color("colorSuccess42AF00"); }
    QColor colorSuccess51CF5E() const { return color("colorSuccess51CF5E"); }
    QColor colorSuperDark303030() const { return color("colorSuperDark303030"); }
    QColor colorSuperDark383838() const { return color("colorSuperDark383838"); }
    QColor colorTertiaryF4B500() const { return color("colorTertiaryF4B500"); }
    QColor colorTertiaryFFEEB1() const { return color("colorTertiaryFFEEB1"); }

Q_SIGNALS:
    // Emitted by setRoles, even when the new map equals the old one; with no per-property signal,
    // QML cannot tell which role changed.
    void changed();

private:
    // Both helpers read the role name as Latin-1 text, which matches the plain ASCII literals the
    // getters pass.
    QVariantMap style(const char* role) const;
    QColor color(const char* role) const;

    // Role name to value: a QColor for a colour role, a QVariantMap font description for a style
    // role; the contents come whole from the caller of setRoles.
    QVariantMap m_roles;
};
