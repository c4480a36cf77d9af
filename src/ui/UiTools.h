#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QVariantMap>
#include <optional>

// Small rules of the designed widgets that QML reads as the `UiTools` singleton.
class UiTools : public QObject {
    Q_OBJECT

public:
    // The platform's tap feedback; nothing on the desktop but a trace line.
    Q_INVOKABLE void hapticTap() const;
    // The relative-luminance estimate: light when (L + 0.05)² > 0.0525.
    Q_INVOKABLE static bool isLightColor(const QColor& color);
    // Relative luminance and contrast ratio (1 to 21) of the WCAG 2 formula.
    static double luminance(const QColor& color);
    static double contrastRatio(const QColor& a, const QColor& b);
    // The least contrast at which every text of the screen reads on its ground.
    static constexpr double minimumContrast = 2.5;
    // The drawn preset's light or dark text role (basic colorBasicF8F8F8 and color101010, classic
    // colorBasicF8F8F8 and colorBasic080808, modern colorBasicF0F0F0 and colorBasic202020), whichever
    // reads better on `ground`; black or white where neither reads at minimumContrast (a brand set
    // both).
    static QColor contrasting(const QColor& ground);
    // The least contrast of a colour role that a design file chose: the brand's colour wins over
    // minimumContrast, but not down to a text that cannot be told from its ground.
    static constexpr double brandMinimumContrast = 1.5;
    // `color` where it reads on `ground` (minimumContrast), otherwise contrasting(ground).
    Q_INVOKABLE static QColor readable(const QColor& color, const QColor& ground);
    // The drawn preset's colour role of that name where it reads on `ground`: at minimumContrast, or
    // at brandMinimumContrast where a design file set that role; otherwise contrasting(ground). A name
    // that is no role is logged and gives contrasting(ground).
    Q_INVOKABLE static QColor readableRole(const QString& role, const QColor& ground);
    // `font` at another weight (the styles' "wght" that a view overrides).
    Q_INVOKABLE static QFont withWeight(QFont font, int weight);
    // `font` enlarged by `factor` (a figure drawn larger than its style).
    Q_INVOKABLE static QFont resized(QFont font, double factor);
    // The pixel size at which `text` in `font`, wrapped at words in lines `lineHeight` times the size
    // high, fits `box`: `pixelSize` when it fits, else the largest whole size down to half of it that
    // fits, else half of it (the view then cuts the text at the lines that fit).
    Q_INVOKABLE static double fittedPixelSize(const QString& text, const QFont& font, double pixelSize,
                                              double lineHeight, QSizeF box);
    // The tinted icon's image source for an asset path.
    Q_INVOKABLE static QString tintedSource(const QString& asset, const QColor& color);
    // What the progress indicator draws for the design's "preloader_file": {"kind": "default" |
    // "image" | "svg" | "none", "source": image URL}.
    Q_INVOKABLE QVariantMap preloader() const;
    static QVariantMap preloaderFor(const std::optional<QString>& preloaderFile);
};
