/*
 * Answers a picture request by waiting on an earlier reply for the same address, without a second
 * request to the server while that one runs. When the earlier reply succeeds or is cancelled, this
 * one issues its own get through the manager, copies that reply's headers, attributes and body,
 * and serves the body through readData. When the earlier reply fails, its error and headers are
 * copied unchanged. m_done makes every finishing path end once, and m_fetch marks that this
 * reply's own request has started.
 */
#include "SharedImageReply.h"

#include <QNetworkAccessManager>
#include <cstring>

SharedImageReply::SharedImageReply(QNetworkReply* first, const QNetworkRequest& request,
                                   QNetworkAccessManager* manager)
    : QNetworkReply(manager)
    , m_manager(manager) {
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::GetOperation);
    // Opened at once so readers can read as soon as finished is emitted.
    open(QIODevice::ReadOnly);
    connect(first, &QNetworkReply::finished, this, [this, first] { onFirstFinished(first); });
    // A request dropped without finishing leaves this one to fetch by itself.
    connect(first, &QObject::destroyed, this, [this] {
        if (!m_done && !m_fetch)
            fetch();
    });
}

void SharedImageReply::onFirstFinished(QNetworkReply* first) {
    if (m_done || m_fetch)
        return;
    // Success means the disk cache now holds the picture. A cancelled first request leaves this
    // one to try itself.
    if (first->error() == QNetworkReply::NoError || first->error() == QNetworkReply::OperationCanceledError) {
        fetch();
        return;
    }
    for (const auto& [name, value] : first->rawHeaderPairs())
        setRawHeader(name, value);
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute,
                 first->attribute(QNetworkRequest::HttpStatusCodeAttribute));
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute,
                 first->attribute(QNetworkRequest::HttpReasonPhraseAttribute));
    finishWithError(first->error(), first->errorString());
}

void SharedImageReply::fetch() {
    // The QPointer is null once the manager is deleted, and that ends this reply as cancelled.
    if (!m_manager) {
        finishWithError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
        return;
    }
    m_fetch = m_manager->get(request());
    connect(m_fetch, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
    // The lambda captures the reply itself, because m_fetch is a QPointer. deleteLater is used
    // since this runs inside that reply's finished signal.
    connect(m_fetch, &QNetworkReply::finished, this, [this, fetched = m_fetch] {
        fetched->deleteLater();
        takeOver(fetched, fetched->readAll());
    });
}

void SharedImageReply::takeOver(QNetworkReply* source, const QByteArray& body) {
    for (const auto& [name, value] : source->rawHeaderPairs())
        setRawHeader(name, value);
    for (const auto attribute :
         {QNetworkRequest::HttpStatusCodeAttribute, QNetworkRequest::HttpReasonPhraseAttribute,
          QNetworkRequest::SourceIsFromCacheAttribute})
        setAttribute(attribute, source->attribute(attribute));
    if (source->error() != QNetworkReply::NoError) {
        finishWithError(source->error(), source->errorString());
        return;
    }
    m_body = body;
    m_done = true;
    // Metadata, progress and readyRead come before finished, so listeners see the body when
    // finished arrives.
    Q_EMIT metaDataChanged();
    Q_EMIT downloadProgress(m_body.size(), m_body.size());
    Q_EMIT readyRead();
    setFinished(true);
    Q_EMIT finished();
}

void SharedImageReply::finishWithError(QNetworkReply::NetworkError code, const QString& text) {
    m_done = true;
    setError(code, text);
    Q_EMIT errorOccurred(code);
    setFinished(true);
    Q_EMIT finished();
}

void SharedImageReply::abort() {
    if (m_done)
        return;
    if (m_fetch) {
        // Its finished signal hands the cancellation on.
        m_fetch->abort();
        return;
    }
    finishWithError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

qint64 SharedImageReply::bytesAvailable() const {
    // Unread body bytes plus whatever QIODevice already holds in its buffer.
    return m_body.size() - m_read + QIODevice::bytesAvailable();
}

qint64 SharedImageReply::readData(char* data, qint64 maxSize) {
    if (m_read >= m_body.size())
        return m_done ? -1 : 0;
    const qint64 count = std::min(maxSize, m_body.size() - m_read);
    std::memcpy(data, m_body.constData() + m_read, size_t(count));
    m_read += count;
    return count;
}
