/*
 * Gives the screen its pictures: it takes each address's bytes from the network cache or downloads
 * them, decodes them on its own thread pool within one budget of decoded bytes, and can read a
 * corner pixel as a card colour. getImage calls getImageFile, which re-reads the design mode and
 * runs _fetchAndCacheImage; that tries getFileFromCache, then downloadFile, then, in a
 * corner-colour mode, extractColor. Decoding is planned by decodePlan and done by decode off the
 * UI thread. The texture factories hold a shared counter of decoded bytes, and getImage reads it
 * to size the next picture. Failures go to the context holder's back-off.
 */
#include "ServiceDishImages.h"

#include "CrashRecord.h"
#include "EventDishImageLoaded.h"
#include "Log.h"
#include "NetworkImageCache.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceHalvexDesign.h"
#include "ToolsEventBus.h"
#include "ToolsMapper.h"
#include "ToolsStorage.h"

#include <QAbstractNetworkCache>
#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QQuickTextureFactory>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <memory>

namespace {
const QString colorLeft = QStringLiteral("color_left");
const QString colorRight = QStringLiteral("color_right");

// A missing mode compares unequal to both names, so no design setting means no pixel is read.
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
        // For these formats pixelColor returns the stored 8-bit channel values unchanged.
        return true;
    default:
        return false;
    }
}

// "h:mm:ss.uuuuuu"
QString durationText(qint64 nanoseconds) {
    // Truncates, never rounds: 3,723,456,789,000 ns gives 3,723,456,789 µs, so 3723 s and
    // "1:02:03.456789". Hours are not padded and may exceed 23.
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
    // Empty on success; callers test this rather than image.isNull().
    QString error;
};

// How a picture of `size` is decoded for a box of `requested` (a side of 0 or less is free): never
// larger than the picture itself. With one side given it is fitted into the box; with both it covers
// the box, and what reaches more than `overhang` boxes beyond it on a side is cut off around the
// middle, so that a strip of a picture takes no more than a few boxes. It is shrunk further until it
// takes at most `maxBytes` decoded.
struct DecodePlan {
    QSize scaled;
    QRect clip; // within `scaled`; invalid for all of it
};
constexpr int overhang = 3;

// Worked case: a 4000×1000 picture for a 200×200 box scales by 0.2 to 800×200. Three boxes wide is
// 600, so the clip is (100, 0, 600×200), which is 480,000 bytes. With maxBytes 120,000 the shrink
// is √0.25 = 0.5: scaled 400×100, clip (50, 0, 300×100).
DecodePlan decodePlan(QSize size, QSize requested, qint64 maxBytes) {
    DecodePlan plan{size, {}};
    const bool width = requested.width() > 0;
    const bool height = requested.height() > 0;
    if (width && height) {
        // The larger ratio makes the shorter side fill the box. The cap at 1 keeps small pictures
        // at their own size.
        const double cover = std::min(1.0, std::max(double(requested.width()) / size.width(),
                                                    double(requested.height()) / size.height()));
        // Stops a very thin picture from rounding one side to zero.
        plan.scaled = QSize(qRound(size.width() * cover), qRound(size.height() * cover)).expandedTo({1, 1});
        const QSize kept = plan.scaled.boundedTo(requested * overhang);
        if (kept != plan.scaled)
            plan.clip = QRect(
                QPoint((plan.scaled.width() - kept.width()) / 2, (plan.scaled.height() - kept.height()) / 2),
                kept);
    } else if (width || height) {
        const QSize box(width ? requested.width() : size.width(),
                        height ? requested.height() : size.height());
        // The free side keeps the picture's own length, so KeepAspectRatio fits by the given side
        // only. For 1000×500 with width 250 the box is 250×500, giving 250×125. With width 2000
        // the result is 1000×500, which the next test leaves unscaled.
        const QSize fitted = size.scaled(box, Qt::KeepAspectRatio);
        if (fitted.width() < size.width())
            plan.scaled = fitted.expandedTo({1, 1});
    }
    // The budget counts only what is kept: the clip when there is one.
    const QSize shown = plan.clip.isValid() ? plan.clip.size() : plan.scaled;
    // Four bytes per pixel, whatever format the reader returns.
    const qint64 bytes = qint64(shown.width()) * shown.height() * 4;
    if (maxBytes > 0 && bytes > maxBytes) {
        // Bytes grow with area, so each side shrinks by the square root of the ratio.
        const double shrink = std::sqrt(double(maxBytes) / double(bytes));
        const auto scaledBy = [shrink](int length) { return std::max(1, int(length * shrink)); };
        plan.scaled = QSize(scaledBy(plan.scaled.width()), scaledBy(plan.scaled.height()));
        // The clip's origin truncates and its sides floor at 1. The intersection keeps it inside
        // the smaller scaled picture.
        if (plan.clip.isValid())
            plan.clip = QRect(int(plan.clip.x() * shrink), int(plan.clip.y() * shrink),
                              scaledBy(plan.clip.width()), scaledBy(plan.clip.height()))
                            .intersected(QRect(QPoint(), plan.scaled));
    }
    return plan;
}

// Reads the picture from `bytes` on a worker: the `clip` of it when valid, fitted to `requestedSize`
// within `maxBytes` decoded (see decodePlan); pictures over the pixel limit are refused from their
// header.
Decoded decode(const QByteArray& bytes, QRect clip, QSize requestedSize, qint64 maxBytes) {
    CrashRecord::prepareThread();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    try {
        const QSize size = ServiceDishImages::checkedSize(reader);
        // Negative places come from extractColor and are counted from the far edge. On a 640×480
        // picture, (-1, -1, 1×1) becomes (639, 479, 1×1).
        if (clip.isValid())
            reader.setClipRect(
                clip.translated(clip.x() < 0 ? size.width() : 0, clip.y() < 0 ? size.height() : 0));
        // The plan is made for the region actually read, so a clip is sized on its own, not on the
        // whole picture.
        const QSize read = clip.isValid() ? clip.size() : size;
        const DecodePlan plan = decodePlan(read, requestedSize, maxBytes);
        if (plan.scaled != read)
            reader.setScaledSize(plan.scaled);
        if (plan.clip.isValid())
            reader.setScaledClipRect(plan.clip);
    } catch (const std::exception& failure) {
        return {{}, QString::fromUtf8(failure.what())};
    }
    // Read failures show as a null image, so the read needs no try.
    QImage image = reader.read();
    if (image.isNull())
        return {{}, QStringLiteral("the picture cannot be decoded: ") + reader.errorString()};
    return {std::move(image), {}};
}

// Gives 10 when storage is absent or not ready, or when the stored text is not an integer. Any
// integer it holds is taken as it is.
int storedConcurrentFetches() {
    if (!di.isRegistered<ToolsStorage>() || !di.get<ToolsStorage>().isReady())
        return 10;
    bool ok = false;
    const int value =
        di.get<ToolsStorage>().getString(QStringLiteral("ServiceDishImages.keyConcurrentFetches")).toInt(&ok);
    return ok ? value : 10;
}

// What a decoded picture costs while the engine keeps it: its bytes count against the budget until
// the engine lets it go.
class BudgetedTexture : public QQuickTextureFactory {
public:
    // The byte count is taken once and the destructor subtracts that same figure, so the counter
    // returns exactly to where it was. The wrapper owns the inner factory. The shared counter
    // stays alive after the service goes.
    BudgetedTexture(QQuickTextureFactory* inner, std::shared_ptr<std::atomic<qint64>> counter)
        : m_inner(inner)
        , m_counter(std::move(counter))
        , m_bytes(inner->textureByteCount()) {
        *m_counter += m_bytes;
    }
    ~BudgetedTexture() override { *m_counter -= m_bytes; }

    QSGTexture* createTexture(QQuickWindow* window) const override { return m_inner->createTexture(window); }
    QSize textureSize() const override { return m_inner->textureSize(); }
    int textureByteCount() const override { return m_inner->textureByteCount(); }
    QImage image() const override { return m_inner->image(); }

private:
    std::unique_ptr<QQuickTextureFactory> m_inner;
    std::shared_ptr<std::atomic<qint64>> m_counter;
    qint64 m_bytes;
};

// A failed download as the context holder's back-off counts it; none for one that did not really
// try.
std::optional<ImageFailures::Cause> causeOf(PictureFailure failure) {
    // Timeouts, server and network errors count as passing. Pictures too large or refused count as
    // refused. Any other failure, a cancellation among them, is not reported.
    switch (failure) {
    case PictureFailure::timedOut:
    case PictureFailure::serverError:
    case PictureFailure::network:
        return ImageFailures::Cause::passing;
    case PictureFailure::tooLarge:
    case PictureFailure::refused:
        return ImageFailures::Cause::refused;
    default:
        return std::nullopt;
    }
}

// Null when no context is registered; every caller then skips reporting.
ServiceAppContext* contextHolder() {
    return di.isRegistered<ServiceAppContext>() ? &di.get<ServiceAppContext>() : nullptr;
}

// A load nobody waits for any more: not a failure of the picture.
class PictureCancelled : public std::runtime_error {
public:
    PictureCancelled()
        : std::runtime_error("cancelled") {}
};
} // namespace

// Repeated calls do nothing, so cancelled() is emitted at most once.
void PictureCancel::cancel() {
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

ServiceDishImages::ServiceDishImages()
    : m_network(di.get<NetworkImageCache>().createForDownloads(this))
    , m_concurrentFetches(storedConcurrentFetches()) {
    const NetworkImageCache::Options& options = di.get<NetworkImageCache>().options();
    // Runs after m_network is set, because PictureDownloads is built over it.
    setUp({.timeout = options.timeout, .maxBytes = options.maxPictureBytes, .cacheOnly = options.cacheOnly},
          options.decodedBudget);
}

ServiceDishImages::ServiceDishImages(QNetworkAccessManager& network, PictureDownloads::Bounds bounds,
                                     qint64 decodedBudget)
    : m_network(&network)
    , m_concurrentFetches(storedConcurrentFetches()) {
    setUp(bounds, decodedBudget);
}

ServiceDishImages::~ServiceDishImages() = default;

void ServiceDishImages::setUp(PictureDownloads::Bounds bounds, qint64 decodedBudget) {
    m_decodedBudget = decodedBudget;
    m_downloads = std::make_unique<PictureDownloads>(*m_network, bounds);
    // Addresses that the holder still counts as failed are hidden from downloading while their
    // back-off lasts.
    m_downloads->isHidden = [](const QUrl& url) {
        ServiceAppContext* holder = contextHolder();
        return holder && holder->isImageFailed(url.toString());
    };
    m_downloads->onFailure = [](const QUrl& url, PictureFailure failure) {
        const auto cause = causeOf(failure);
        if (ServiceAppContext* holder = contextHolder(); holder && cause)
            holder->addFailedImageUrl(url.toString(), *cause);
    };
}

// Called by getImageFile and getColor, so a design change is noticed on the next request. Colours
// read from one corner are dropped when the mode changes, since they do not apply to the other.
void ServiceDishImages::_checkDesign() {
    const std::optional<QString>& mode = di.get<ServiceHalvexDesign>().designConfig().backgroundDish;
    if (mode == m_backgroundDishMode)
        return;
    m_backgroundDishMode = mode;
    m_colors.clear();
}

QCoro::Task<QByteArray> ServiceDishImages::getImageFile(QUrl url, bool readsCardColour,
                                                        PictureCancel* cancel) {
    _checkDesign();
    co_return co_await _fetchAndCacheImage(std::move(url), readsCardColour, cancel);
}

// Returns nothing when there is no cache or the address is not in it. The unique_ptr frees the
// device the cache returns.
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

QCoro::Task<QByteArray> ServiceDishImages::downloadFile(QUrl url, PictureCancel* cancel) {
    // Refuses before any transfer is queued.
    if (!isWebAddress(url))
        throw std::runtime_error("not an http(s) address");
    // Deleted later: the wait is still inside its finished signal when this coroutine ends.
    const std::unique_ptr<PictureWait, void (*)(PictureWait*)> wait(m_downloads->fetch(url).release(),
                                                                    [](PictureWait* w) { w->deleteLater(); });
    // A cancel that came first aborts the wait at once. Otherwise the connection uses `waiting` as
    // its context, so it goes away with the wait.
    if (cancel) {
        PictureWait* waiting = wait.get();
        if (cancel->isCancelled())
            m_downloads->cancel(waiting);
        else
            connect(cancel, &PictureCancel::cancelled, waiting,
                    [this, waiting] { m_downloads->cancel(waiting); });
    }
    // fetch may have finished already; waiting for a signal that was emitted before would never
    // resume.
    if (!wait->isFinished())
        co_await qCoro(wait.get(), &PictureWait::finished);
    const PictureOutcome& outcome = wait->outcome();
    // Kept apart from other failures so callers neither log it nor count it against the address.
    if (outcome.failure == PictureFailure::cancelled)
        throw PictureCancelled();
    if (outcome.failure != PictureFailure::none)
        throw std::runtime_error(outcome.error.toStdString());
    co_return outcome.bytes;
}

QCoro::Task<QByteArray> ServiceDishImages::_fetchAndCacheImage(QUrl url, bool readsCardColour,
                                                               PictureCancel* cancel) {
    // The count includes this load while it runs, and so does the logged queue figure. Every exit
    // path, whether success, cancellation or failure, decrements it.
    ++m_activeFetches;
    QElapsedTimer elapsed;
    elapsed.start();
    const QString address = url.toString();
    try {
        std::optional<QByteArray> bytes = getFileFromCache(url);
        const bool fromCache = bytes.has_value();
        if (!fromCache)
            bytes = co_await downloadFile(url, cancel);
        // Each address is read once per mode. A colour that cannot be read fails the whole load.
        // The event is posted after the colour is stored, so a getColor it triggers finds it.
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
    } catch (const PictureCancelled&) {
        --m_activeFetches;
        throw;
    } catch (const std::exception& error) {
        logE(QStringLiteral("Ошибка при загрузке изображения: %1").arg(address), error);
        --m_activeFetches;
        throw;
    }
}

// Three cases: no mode or "default" gives nothing; a corner mode gives the colour already read for
// `url`; any other mode is itself read as a colour, and one that does not parse gives nothing.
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

QCoro::Task<QImage> ServiceDishImages::getImage(QUrl url, QSize requestedSize, bool readsCardColour,
                                                PictureCancel* cancel) {
    const QByteArray bytes = co_await getImageFile(url, readsCardColour, cancel);
    // Cached bytes come back without passing through the cancel, so it is checked again here
    // before decoding.
    if (cancel && cancel->isCancelled())
        throw PictureCancelled();
    // Once the budget is spent pictures come smaller, never not at all.
    const qint64 maxBytes = std::max(m_decodedBudget - m_decodedBytes->load(), m_decodedBudget / 16);
    QFuture<Decoded> decoding =
        QtConcurrent::run(&m_decoders, decode, bytes, QRect(), requestedSize, maxBytes);
    Decoded decoded = co_await decoding;
    ServiceAppContext* holder = contextHolder();
    if (!decoded.error.isEmpty()) {
        // Not a picture, or not one to show: neither kept nor asked for again soon.
        if (QAbstractNetworkCache* cache = m_network->cache())
            cache->remove(url);
        if (holder)
            holder->addFailedImageUrl(url.toString(), ImageFailures::Cause::refused);
        throw std::runtime_error(decoded.error.toStdString());
    }
    // Reported only after decoding succeeds.
    if (holder)
        holder->imageLoaded(url.toString());
    co_return std::move(decoded.image);
}

QQuickTextureFactory* ServiceDishImages::textureFactory(const QImage& image) const {
    QQuickTextureFactory* inner = QQuickTextureFactory::textureFactoryForImage(image);
    // Null when Qt makes no factory. Otherwise the bytes are counted until the engine deletes the
    // wrapper.
    return inner ? new BudgetedTexture(inner, m_decodedBytes) : nullptr;
}

QCoro::Task<QColor> ServiceDishImages::extractColor(QByteArray bytes) {
    // The corner pixel alone (negative places count from the right and the bottom): formats that
    // cannot clip while decoding clip afterwards.
    const QRect corner(m_backgroundDishMode == colorLeft ? 0 : -1, -1, 1, 1);
    // An invalid size and a maxBytes of 0 disable all scaling, so the pixel is read as stored.
    QFuture<Decoded> decoding = QtConcurrent::run(&m_decoders, decode, bytes, corner, QSize(), qint64(0));
    const Decoded decoded = co_await decoding;
    if (!decoded.error.isEmpty())
        throw std::runtime_error(decoded.error.toStdString());
    if (!hasEightBitChannels(decoded.image))
        throw std::runtime_error("the picture's pixels are not 8 bits per channel");
    // The decoded clip is 1×1, so (0, 0) is the corner pixel.
    co_return decoded.image.pixelColor(0, 0);
}

QSize ServiceDishImages::checkedSize(QImageReader& reader) {
    const QSize size = reader.size();
    if (!size.isValid())
        throw std::runtime_error("the picture cannot be decoded: " + reader.errorString().toStdString());
    // Multiplied in 64 bits: 50000×50000 = 2.5e9 would overflow int. The limit is 16,777,216
    // pixels.
    if (qint64(size.width()) * size.height() > maxPixels)
        throw std::runtime_error(QStringLiteral("the picture is too large: %1×%2")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .toStdString());
    return size;
}
