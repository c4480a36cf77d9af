#pragma once

#include <QQuickAsyncImageProvider>

// The QML image source of the dish pictures, "image://dish/{picture address}": each picture is
// loaded through ServiceDishImages (fetched on the UI thread, decoded on a worker); a failure shows
// as the image's error status.
class DishImageProvider : public QQuickAsyncImageProvider {
public:
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;
};
