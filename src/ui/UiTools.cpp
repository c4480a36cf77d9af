/*
 * Implements contrast rules, font tweaks, text fitting, tinted icon URLs and the preloader choice
 * for QML. The colour helpers build on one another: luminance feeds contrastRatio, which feeds
 * contrasting, readable and readableRole. The last two fall back to contrasting when a colour
 * reads too weakly on its ground. contrasting and readableRole read the current preset's colours
 * from the design service in the registry.
 */
#include "UiTools.h"

#include "Log.h"
#include "PlatformDevice.h"
#include "Registry.h"
#include "RichTextLayout.h"
#include "ServiceAssets.h"
#include "ServiceHalvexDesign.h"

#include <cmath>
#include <limits>

void UiTools::hapticTap() const {
    if (!PlatformDevice::hapticFeedback())
        logT(QStringLiteral("no haptic feedback on this platform"));
}

double UiTools::luminance(const QColor& color) {
    const auto channel = [](double c) {
        // Linearises one sRGB channel in the 0 to 1 range: below the 0.03928 knee it is a straight
        // division, above it a 2.4 power curve.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Pure white gives 1 and black gives 0, so contrastRatio(white, black) = 1.05 / 0.05 = 21.
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

bool UiTools::isLightColor(const QColor& color) {
    const double l = luminance(color);
    // This inequality is contrast-with-black > contrast-with-white rearranged. (L + 0.05) / 0.05 >
    // 1.05 / (L + 0.05) becomes (L + 0.05)² > 0.0525, which holds above L ≈ 0.179.
    return (l + 0.05) * (l + 0.05) > 0.0525;
}

double UiTools::contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour always goes on top, so argument order does not matter and the result lies
    // between 1 and 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor UiTools::contrasting(const QColor& ground) {
    using B = BasicPreset::Color;
    using C = ClassicPreset::Color;
    using M = ModernPreset::Color;
    // One lambda is given per preset config type; each returns that preset's light and dark text
    // roles as a pair.
    const auto [light, dark] = di.get<ServiceHalvexDesign>().configSwitch(
        [](const DesignConfigBasic& r) {
            return std::pair(r.color(B::colorBasicF8F8F8), r.color(B::color101010));
        },
        [](const DesignConfigClassic& r) {
            return std::pair(r.color(C::colorBasicF8F8F8), r.color(C::colorBasic080808));
        },
        [](const DesignConfigModern& r) {
            return std::pair(r.color(M::colorBasicF0F0F0), r.color(M::colorBasic202020));
        });
    // On a tie the light role is chosen.
    const QColor better = contrastRatio(light, ground) >= contrastRatio(dark, ground) ? light : dark;
    if (contrastRatio(better, ground) >= minimumContrast)
        return better;
    // A brand set both text roles where neither reads: black or white does.
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On any ground, black or white reaches at least √21 ≈ 4.58, so this fallback always clears
    // minimumContrast. A tie goes to black.
    return contrastRatio(black, ground) >= contrastRatio(white, ground) ? black : white;
}

QColor UiTools::readable(const QColor& color, const QColor& ground) {
    // Only the plain minimumContrast applies here. For example, a colour at ratio 2.0 is replaced
    // by contrasting(ground).
    return contrastRatio(color, ground) >= minimumContrast ? color : contrasting(ground);
}

// By name: another role of the same value is no brand's choice.
QColor UiTools::readableRole(const QString& role, const QColor& ground) {
    const auto& design = di.get<ServiceHalvexDesign>();
    const QColor color = design.drawnColor(role);
    if (!color.isValid()) {
        logE(QStringLiteral("UiTools.readableRole: no colour role [%1]").arg(role));
        return contrasting(ground);
    }
    // A brand-set role at ratio 2.0 is kept, while the same ratio in a role that no design file
    // set falls back to contrasting.
    const double least = design.isBrandRole(role) ? brandMinimumContrast : minimumContrast;
    return contrastRatio(color, ground) >= least ? color : contrasting(ground);
}

QFont UiTools::withWeight(QFont font, int weight) {
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont UiTools::resized(QFont font, double factor) {
    // A pixel size is rounded and kept at 1 or more. For example, 13 px × 1.5 = 19.5 becomes 20,
    // and 1 px × 0.2 stays 1.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

double UiTools::fittedPixelSize(const QString& text, const QFont& font, double pixelSize, double lineHeight,
                                QSizeF box) {
    QTextCharFormat format;
    format.setFont(font);
    RichTextLayout layout({TextSpan{text, format}},
                          {std::numeric_limits<int>::max(), Qt::AlignLeft, lineHeight});
    // The format carries only the font; the pixel size to try is given to fit separately.
    return layout.fit(box, pixelSize);
}

QString UiTools::tintedSource(const QString& asset, const QColor& color) {
    return QStringLiteral("image://tinted/%1/%2").arg(color.name(QColor::HexRgb).mid(1), asset);
}

QVariantMap UiTools::preloader() const {
    return preloaderFor(di.get<ServiceHalvexDesign>().designConfig().preloaderFile);
}

QVariantMap UiTools::preloaderFor(const std::optional<QString>& preloaderFile) {
    const auto choice = [](const char* kind, const QString& path = QString()) {
        return QVariantMap{
            {QStringLiteral("kind"), QString::fromLatin1(kind)},
            {QStringLiteral("source"), path.isEmpty() ? QString() : QStringLiteral("qrc:/") + path}};
    };
    // A missing or empty setting gives "default" with an empty source.
    if (!preloaderFile || preloaderFile->isEmpty())
        return choice("default");
    // Only the file name after the last slash is kept: "a/b/logo.PNG" becomes
    // "assets/images/logo.PNG". The extension test uses the lowercase copy, so ".PNG" still
    // matches.
    const QString path = QStringLiteral("assets/images/") + preloaderFile->section(QLatin1Char('/'), -1);
    const QString lower = path.toLower();
    // Without ServiceAssets registered, exists is false, so a png, jpg or svg setting gives
    // "none".
    const bool exists = di.isRegistered<ServiceAssets>() && di.get<ServiceAssets>().isAssetExists(path);
    if (lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".jpg")))
        return exists ? choice("image", path) : choice("none");
    if (lower.endsWith(QLatin1String(".svg")))
        return exists ? choice("svg", path) : choice("none");
    // Any other extension falls back to "default", whether or not the file exists.
    return choice("default");
}
