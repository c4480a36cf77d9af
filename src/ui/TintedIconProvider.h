#pragma once

#include <QQuickImageProvider>

// "image://tinted/{RRGGBB}/{asset path}": an SVG (or raster) asset drawn in one colour, the shape
// kept from the asset's alpha.
class TintedIconProvider : public QQuickImageProvider {
public:
    TintedIconProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    static QImage render(const QString& assetPath, const QColor& color, QSize size);
};
