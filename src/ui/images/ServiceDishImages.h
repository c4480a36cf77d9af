#pragma once

#include "PictureDownloads.h"

#include <QByteArray>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>

class QImageReader;
class QNetworkAccessManager;
class QQuickTextureFactory;

// A load's way to say that nobody wants its picture any more (QQuickImageResponse::cancel).
class PictureCancel : public QObject {
    Q_OBJECT
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// The pictures' loader over the shared network image cache: asks the server for image types only
// (one transfer per address, PictureDownloads), logs each load with its time and whether the cache
// answered, keeps what it decodes within one budget of decoded bytes, reports failures to the context
// holder's back-off (which a failed address then waits for) and, when the design's
// "background_dish" asks for it, reads the bottom-left or bottom-right pixel of each picture as the
// background colour of the dish's card (announced once per address with EventDishImageLoaded).
class ServiceDishImages : public QObject {
    Q_OBJECT
    /** @brief The stored concurrent-fetch figure (10 unless the setting holds an integer); informative only.
     */
    Q_PROPERTY(int concurrentFetches READ concurrentFetches CONSTANT)

public:
    // Over the screen's picture cache (NetworkImageCache) and its bounds.
    ServiceDishImages();
    // `network` carries the image cache; it outlives this service.
    explicit ServiceDishImages(QNetworkAccessManager& network, PictureDownloads::Bounds bounds = {},
                               qint64 decodedBudget = 256LL * 1024 * 1024);
    ~ServiceDishImages() override;

    // The picture's bytes, from the cache or downloaded into it; throws when it cannot be loaded, when
    // `cancel` says so first or, for a dish picture (`readsCardColour`) in a colour mode, when its
    // colour cannot be read.
    QCoro::Task<QByteArray> getImageFile(QUrl url, bool readsCardColour = true,
                                         PictureCancel* cancel = nullptr);
    // The picture decoded off the UI thread for a box of `requestedSize` (a side of 0 or less is free;
    // with both sides it covers the box), within what is left of the decoded budget; throws as
    // getImageFile does, and for a picture that does not decode (then forgotten by the cache and
    // counted as failed) or is too large.
    QCoro::Task<QImage> getImage(QUrl url, QSize requestedSize, bool readsCardColour = true,
                                 PictureCancel* cancel = nullptr);
    // What the engine shows of a decoded picture; its bytes count against the budget while it lives.
    QQuickTextureFactory* textureFactory(const QImage& image) const;
    // Bytes of the decoded pictures alive now, and their bound.
    qint64 decodedBytes() const { return m_decodedBytes->load(); }
    qint64 decodedBudget() const { return m_decodedBudget; }
    PictureDownloads& downloads() { return *m_downloads; }
    // The image source of a promotion or idle carousel picture: the plain picture source, which
    // reads no card colour.
    static QString pictureSource(const QString& url) {
        return url.isEmpty() ? QString() : QStringLiteral("image://picture/") + url;
    }
    // Dish and promotion pictures come from the web only: "file:" and other addresses would show
    // what lies on this machine.
    static bool isWebAddress(const QUrl& url);
    // Larger pictures are refused from their header, before any decoding.
    static constexpr qint64 maxPixels = 4096 * 4096;
    // The reader's size of the picture; throws for an unreadable header or one over `maxPixels`.
    static QSize checkedSize(QImageReader& reader);
    // The cached picture's bytes, if the cache holds it.
    std::optional<QByteArray> getFileFromCache(const QUrl& url) const;
    // The card background for the picture at `url` in the current mode, if any.
    std::optional<QColor> getColor(const QString& url);
    void clearCache() { m_colors.clear(); }

    int concurrentFetches() const { return m_concurrentFetches; }
    int activeFetches() const { return m_activeFetches; }

private:
    void setUp(PictureDownloads::Bounds bounds, qint64 decodedBudget);
    void _checkDesign();
    QCoro::Task<QByteArray> _fetchAndCacheImage(QUrl url, bool readsCardColour, PictureCancel* cancel);
    QCoro::Task<QByteArray> downloadFile(QUrl url, PictureCancel* cancel);
    QCoro::Task<QColor> extractColor(QByteArray bytes);

    QNetworkAccessManager* m_network;
    QHash<QString, QColor> m_colors;
    std::optional<QString> m_backgroundDishMode;
    int m_activeFetches = 0;
    int m_concurrentFetches = 10;
    // Pictures are decoded here, never on the UI thread.
    QThreadPool m_decoders;
    std::unique_ptr<PictureDownloads> m_downloads;
    qint64 m_decodedBudget;
    // Shared with the texture factories, which may outlive this service.
    std::shared_ptr<std::atomic<qint64>> m_decodedBytes = std::make_shared<std::atomic<qint64>>(0);
};
