/*
 * Serves QML image requests whose id has the form "RRGGBB/asset path". The asset is read from
 * resources into a premultiplied ARGB image: an SVG is drawn at the requested size or at its
 * default size, and a raster image is scaled with its aspect ratio kept. The image is then flooded
 * with the colour under SourceIn, so only the asset's alpha shape remains. A load failure is
 * logged and returns a null image.
 */
#include "TintedIconProvider.h"

#include "Log.h"

#include <QPainter>
#include <QSvgRenderer>

TintedIconProvider::TintedIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // The text before the first slash becomes "#RRGGBB". For example, "ff8800/icons/a.svg" gives
    // the colour #ff8800, and section(1) keeps every later slash, so the asset is "icons/a.svg".
    const QColor color(QLatin1Char('#') + id.section(QLatin1Char('/'), 0, 0));
    const QImage image = render(id.section(QLatin1Char('/'), 1), color, requestedSize);
    if (size)
        *size = image.size();
    return image;
}

QImage TintedIconProvider::render(const QString& assetPath, const QColor& color, QSize size) {
    const QString path = QStringLiteral(":/") + assetPath;
    QImage image;
    if (assetPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid()) {
            logE(QStringLiteral("Icon %1 did not load").arg(assetPath));
            return {};
        }
        // isValid needs both sides at least 0 and isEmpty catches a side of 0 or less, so a
        // request of -1 or 0 in either dimension falls back to the SVG's own size.
        const QSize target = size.isValid() && !size.isEmpty() ? size : renderer.defaultSize();
        image = QImage(target, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it must be cleared before the SVG is drawn
        // over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
    } else {
        image = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            logE(QStringLiteral("Icon %1 did not load").arg(assetPath));
            return {};
        }
        if (size.isValid() && !size.isEmpty())
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The SVG branch's painter has already ended at its scope, so this is the only painter on the
    // image. SourceIn keeps each pixel's alpha and replaces its colour.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}
