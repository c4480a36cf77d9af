#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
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
    // `font` at another weight (the styles' "wght" that a view overrides).
    Q_INVOKABLE static QFont withWeight(QFont font, int weight);
    // `font` enlarged by `factor` (a figure drawn larger than its style).
    Q_INVOKABLE static QFont resized(QFont font, double factor);
    // The tinted icon's image source for an asset path.
    Q_INVOKABLE static QString tintedSource(const QString& asset, const QColor& color);
    // What the progress indicator draws for the design's "preloader_file": {"kind": "default" |
    // "image" | "svg" | "none", "source": image URL}.
    Q_INVOKABLE QVariantMap preloader() const;
    static QVariantMap preloaderFor(const std::optional<QString>& preloaderFile);
};
