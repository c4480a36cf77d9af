#include "ImageNetworkAccess.h"

#include "SharedImageReply.h"

#include <QAbstractNetworkCache>
#include <QNetworkReply>

ImageNetworkAccess::ImageNetworkAccess(bool cacheOnly, QObject* parent)
    : QNetworkAccessManager(parent)
    , m_cacheOnly(cacheOnly) {}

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
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, m_cacheOnly || stored
                                                                         ? QNetworkRequest::AlwaysCache
                                                                         : QNetworkRequest::PreferNetwork);
    if (QNetworkReply* first = m_inFlight.value(url))
        return new SharedImageReply(first, request, this);

    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    m_inFlight.insert(url, reply);
    // Connected before any waiting request connects, so the address is free again when they fetch.
    connect(reply, &QNetworkReply::finished, this, [this, url, reply] {
        if (m_inFlight.value(url) == reply)
            m_inFlight.remove(url);
    });
    return reply;
}
