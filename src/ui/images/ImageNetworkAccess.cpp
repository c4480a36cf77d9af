#include "ImageNetworkAccess.h"

#include "SharedImageReply.h"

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
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         m_cacheOnly ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferCache);
    const QUrl url = request.url();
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
