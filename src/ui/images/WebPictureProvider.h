#pragma once

#include <QQuickAsyncImageProvider>

// A QML image source of web pictures, "image://{name}/{picture address}": each picture is loaded
// through ServiceDishImages (fetched on the UI thread, checked against the pixel limit from its
// header and decoded on a worker); a failure shows as the image's error status. The dish source
// also reads each picture's card colour when the design asks for it; the plain source (promotions,
// the idle carousel) does not.
class WebPictureProvider : public QQuickAsyncImageProvider {
public:
    explicit WebPictureProvider(bool readsCardColour)
        : m_readsCardColour(readsCardColour) {}

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    const bool m_readsCardColour;
};
