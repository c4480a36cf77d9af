/*
 * Splits an address into a base URL, a public key and a project id, and rebuilds the envelope URL
 * and auth header from them.
 */
#include "SentryDsn.h"

std::optional<SentryDsn> SentryDsn::parse(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    QString path = url.path();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    SentryDsn dsn;
    dsn.m_projectId = path.mid(slash + 1);
    // A path with no slash, or with nothing after the last one, such as "" or "/", gives no
    // address.
    if (slash < 0 || dsn.m_projectId.isEmpty())
        return std::nullopt;
    dsn.m_publicKey = url.userName();
    dsn.m_base = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    dsn.m_base.setPath(path.left(slash + 1));
    return dsn;
}

QUrl SentryDsn::envelopeUrl() const {
    QUrl url = m_base;
    url.setPath(m_base.path() + QStringLiteral("api/") + m_projectId + QStringLiteral("/envelope/"));
    return url;
}

QByteArray SentryDsn::authHeader(const QString& client) const {
    return QStringLiteral("Sentry sentry_version=7, sentry_client=%1, sentry_key=%2")
        .arg(client, m_publicKey)
        .toUtf8();
}
