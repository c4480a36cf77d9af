#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The address of an error-reporting project: "{scheme}://{publicKey}@{host}[:{port}]/[{path}/]{projectId}".
// The public key is a secret: it is sent only in the authentication header and never printed.
class SentryDsn {
public:
    // Absent when the text is not a complete address.
    static std::optional<SentryDsn> parse(const QString& text);

    const QString& publicKey() const { return m_publicKey; }
    const QString& projectId() const { return m_projectId; }
    // "{scheme}://{host}[:{port}]/[{path}/]api/{projectId}/envelope/"
    QUrl envelopeUrl() const;
    // "Sentry sentry_version=7, sentry_client={client}, sentry_key={publicKey}"
    QByteArray authHeader(const QString& client) const;

private:
    QUrl m_base; // scheme, host, port and path prefix
    QString m_publicKey;
    QString m_projectId;
};
