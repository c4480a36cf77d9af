/*
 * Intercepts http(s) GET requests for pictures; every other request passes through unchanged. A
 * picture already in the disk cache is loaded from it without asking the server, whatever its age.
 * A second request for an address that is still downloading gets a SharedImageReply over the first
 * reply. Only real downloads get the time and size bounds. m_inFlight maps each address to its
 * running reply and is cleared when that reply finishes.
 */
#include "ImageNetworkAccess.h"

#include "Log.h"
#include "SharedImageReply.h"

#include <QAbstractNetworkCache>
#include <QNetworkReply>
#include <QTimer>

ImageNetworkAccess::ImageNetworkAccess(Bounds bounds, QObject* parent)
    : QNetworkAccessManager(parent)
    , m_bounds(bounds) {}

void ImageNetworkAccess::bound(QNetworkReply* download) const {
    const QString url = download->url().toString();
    // The timer is parented to the reply, so it dies with it; a reply that has already finished is
    // left alone.
    QTimer::singleShot(m_bounds.timeout, download, [download, url, timeout = m_bounds.timeout] {
        if (!download->isRunning())
            return;
        logE(QStringLiteral("Загрузка изображения прервана: дольше timeout_ms[%1] url[%2]")
                 .arg(timeout.count())
                 .arg(url));
        download->abort();
    });
    // The announced size is checked as soon as the head arrives, the received one as it grows.
    const auto check = [download, url, limit = m_bounds.maxBytes](qint64 size) {
        // A missing Content-Length reads as 0 and passes. For example, with a limit of 16 MB, an
        // announced 20 MB aborts as soon as the head arrives, before any body is received.
        if (size <= limit || download->isFinished())
            return;
        logE(QStringLiteral("Загрузка изображения прервана: больше предела size[%1] limit[%2] url[%3]")
                 .arg(size)
                 .arg(limit)
                 .arg(url));
        download->abort();
    };
    connect(download, &QNetworkReply::metaDataChanged, download, [download, check] {
        check(download->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(download, &QNetworkReply::downloadProgress, download,
            [check](qint64 received, qint64) { check(received); });
}

QNetworkReply* ImageNetworkAccess::createRequest(Operation op, const QNetworkRequest& original,
                                                 QIODevice* outgoingData) {
    const QString scheme = original.url().scheme();
    const bool picture =
        op == GetOperation && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!picture)
        return QNetworkAccessManager::createRequest(op, original, outgoingData);

    QNetworkRequest request(original);
    const QUrl url = request.url();
    // A stored picture is shown as it is, however old: the cache's own freshness rules would ask
    // the server again.
    const bool stored = cache() && cache()->metaData(url).isValid();
    // In cache-only mode AlwaysCache makes a picture that is not stored fail at once, with no
    // network request.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, m_bounds.cacheOnly || stored
                                                                         ? QNetworkRequest::AlwaysCache
                                                                         : QNetworkRequest::PreferNetwork);
    // The hash holds QPointers, so a reply that was already deleted reads as null and a new
    // request is made.
    if (QNetworkReply* first = m_inFlight.value(url))
        return new SharedImageReply(first, request, this);

    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    // Loads from the cache need no bounds; only network downloads are timed and size-checked.
    if (!m_bounds.cacheOnly && !stored)
        bound(reply);
    m_inFlight.insert(url, reply);
    // Connected before any waiting request connects, so the address is free again when they fetch.
    connect(reply, &QNetworkReply::finished, this, [this, url, reply] {
        // The comparison keeps a later reply registered for the same address from being removed by
        // an older one.
        if (m_inFlight.value(url) == reply)
            m_inFlight.remove(url);
    });
    return reply;
}
