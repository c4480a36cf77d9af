#include "ServiceDishImages.h"

#include "CrashRecord.h"
#include "EventDishImageLoaded.h"
#include "Log.h"
#include "NetworkImageCache.h"
#include "Registry.h"
#include "ServiceHalvexDesign.h"
#include "ToolsEventBus.h"
#include "ToolsMapper.h"
#include "ToolsStorage.h"

#include <QAbstractNetworkCache>
#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QElapsedTimer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

namespace {
const QString colorLeft = QStringLiteral("color_left");
const QString colorRight = QStringLiteral("color_right");
const QByteArray acceptedTypes = "image/png,image/bmp,image/jpg,image/tiff,image/gif,image/jpeg,image/webp";

bool readsPixelColor(const std::optional<QString>& mode) {
    return mode == colorLeft || mode == colorRight;
}

// The colour is read from one 8-bit pixel; deeper or packed pictures are refused.
bool hasEightBitChannels(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

// "h:mm:ss.uuuuuu"
QString durationText(qint64 nanoseconds) {
    const qint64 micros = nanoseconds / 1000;
    const qint64 seconds = micros / 1000000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(micros % 1000000, 6, 10, QLatin1Char('0'));
}

// What a worker made of a picture: the image, or why there is none.
struct Decoded {
    QImage image;
    QString error;
};

// The size to decode a picture of `size` at: fitted into `requested`, a side of 0 leaving that side
// free, never larger than the picture itself.
QSize decodeSize(QSize size, QSize requested) {
    if (requested.width() <= 0 && requested.height() <= 0)
        return size;
    const QSize box(requested.width() > 0 ? requested.width() : size.width(),
                    requested.height() > 0 ? requested.height() : size.height());
    const QSize fitted = size.scaled(box, Qt::KeepAspectRatio);
    return fitted.width() < size.width() ? fitted.expandedTo({1, 1}) : size;
}

// Reads the picture from `bytes` on a worker: the `clip` of it when valid, scaled to fit
// `requestedSize` (see decodeSize); pictures over the pixel limit are refused from their header.
Decoded decode(const QByteArray& bytes, QRect clip, QSize requestedSize) {
    CrashRecord::prepareThread();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    try {
        const QSize size = ServiceDishImages::checkedSize(reader);
        if (clip.isValid())
            reader.setClipRect(
                clip.translated(clip.x() < 0 ? size.width() : 0, clip.y() < 0 ? size.height() : 0));
        if (const QSize scaled = decodeSize(size, requestedSize); scaled != size)
            reader.setScaledSize(scaled);
    } catch (const std::exception& failure) {
        return {{}, QString::fromUtf8(failure.what())};
    }
    QImage image = reader.read();
    if (image.isNull())
        return {{}, QStringLiteral("the picture cannot be decoded: ") + reader.errorString()};
    return {std::move(image), {}};
}

int storedConcurrentFetches() {
    if (!di.isRegistered<ToolsStorage>() || !di.get<ToolsStorage>().isReady())
        return 10;
    bool ok = false;
    const int value =
        di.get<ToolsStorage>().getString(QStringLiteral("ServiceDishImages.keyConcurrentFetches")).toInt(&ok);
    return ok ? value : 10;
}
} // namespace

ServiceDishImages::ServiceDishImages()
    : m_network(di.get<NetworkImageCache>().create(this))
    , m_concurrentFetches(storedConcurrentFetches()) {}

ServiceDishImages::ServiceDishImages(QNetworkAccessManager& network)
    : m_network(&network)
    , m_concurrentFetches(storedConcurrentFetches()) {}

void ServiceDishImages::_checkDesign() {
    const std::optional<QString>& mode = di.get<ServiceHalvexDesign>().designConfig().backgroundDish;
    if (mode == m_backgroundDishMode)
        return;
    m_backgroundDishMode = mode;
    m_colors.clear();
}

QCoro::Task<QByteArray> ServiceDishImages::getImageFile(QUrl url, bool readsCardColour) {
    _checkDesign();
    co_return co_await _fetchAndCacheImage(std::move(url), readsCardColour);
}

std::optional<QByteArray> ServiceDishImages::getFileFromCache(const QUrl& url) const {
    QAbstractNetworkCache* cache = m_network->cache();
    if (!cache)
        return std::nullopt;
    const std::unique_ptr<QIODevice> file(cache->data(url));
    if (!file)
        return std::nullopt;
    return file->readAll();
}

bool ServiceDishImages::isWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QCoro::Task<QByteArray> ServiceDishImages::downloadFile(QUrl url) {
    if (!isWebAddress(url))
        throw std::runtime_error("not an http(s) address");
    QNetworkRequest request(url);
    request.setRawHeader("Accept", acceptedTypes);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Deleted later: the reply is still inside its finished signal when the wait ends.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_network->get(request), [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    co_return reply->readAll();
}

QCoro::Task<QByteArray> ServiceDishImages::_fetchAndCacheImage(QUrl url, bool readsCardColour) {
    ++m_activeFetches;
    QElapsedTimer elapsed;
    elapsed.start();
    const QString address = url.toString();
    try {
        std::optional<QByteArray> bytes = getFileFromCache(url);
        const bool fromCache = bytes.has_value();
        if (!fromCache)
            bytes = co_await downloadFile(url);
        if (readsCardColour && readsPixelColor(m_backgroundDishMode) && !m_colors.contains(address)) {
            const QColor color = co_await extractColor(*bytes);
            m_colors.insert(address, color);
            di.get<ToolsEventBus>().post(EventDishImageLoaded(address));
        }
        logI(QStringLiteral("Конец загрузки изображения. Время[%1] Кеш[%2] Очередь[%3] url[%4]")
                 .arg(durationText(elapsed.nsecsElapsed()),
                      fromCache ? QStringLiteral("true") : QStringLiteral("false"))
                 .arg(m_activeFetches)
                 .arg(address));
        --m_activeFetches;
        co_return *bytes;
    } catch (const std::exception& error) {
        logE(QStringLiteral("Ошибка при загрузке изображения: %1").arg(address), error);
        --m_activeFetches;
        throw;
    }
}

std::optional<QColor> ServiceDishImages::getColor(const QString& url) {
    _checkDesign();
    const QString mode = m_backgroundDishMode.value_or(QString());
    if (mode.isEmpty() || mode == QLatin1String("default"))
        return std::nullopt;
    if (readsPixelColor(mode)) {
        if (url.isEmpty() || !m_colors.contains(url))
            return std::nullopt;
        return m_colors.value(url);
    }
    try {
        return ToolsMapper::asColor(mode);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

QCoro::Task<QImage> ServiceDishImages::getImage(QUrl url, QSize requestedSize, bool readsCardColour) {
    const QByteArray bytes = co_await getImageFile(std::move(url), readsCardColour);
    QFuture<Decoded> decoding = QtConcurrent::run(&m_decoders, decode, bytes, QRect(), requestedSize);
    Decoded decoded = co_await decoding;
    if (!decoded.error.isEmpty())
        throw std::runtime_error(decoded.error.toStdString());
    co_return std::move(decoded.image);
}

QCoro::Task<QColor> ServiceDishImages::extractColor(QByteArray bytes) {
    // The corner pixel alone (negative places count from the right and the bottom): formats that
    // cannot clip while decoding clip afterwards.
    const QRect corner(m_backgroundDishMode == colorLeft ? 0 : -1, -1, 1, 1);
    QFuture<Decoded> decoding = QtConcurrent::run(&m_decoders, decode, bytes, corner, QSize());
    const Decoded decoded = co_await decoding;
    if (!decoded.error.isEmpty())
        throw std::runtime_error(decoded.error.toStdString());
    if (!hasEightBitChannels(decoded.image))
        throw std::runtime_error("the picture's pixels are not 8 bits per channel");
    co_return decoded.image.pixelColor(0, 0);
}

QSize ServiceDishImages::checkedSize(QImageReader& reader) {
    const QSize size = reader.size();
    if (!size.isValid())
        throw std::runtime_error("the picture cannot be decoded: " + reader.errorString().toStdString());
    if (qint64(size.width()) * size.height() > maxPixels)
        throw std::runtime_error(QStringLiteral("the picture is too large: %1×%2")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .toStdString());
    return size;
}
