#pragma once

#include "HttpBody.h"
#include "HttpHeaders.h"

#include <QUrl>
#include <QVariantMap>

// One outgoing call as the interceptors see and may edit it.
struct HttpRequest {
    QByteArray method;
    // Appended to the client's base address; its segments are already percent-encoded.
    QString path;
    // The full address, set by the client before the interceptors run.
    QUrl url;
    HttpHeaders headers;
    HttpBody body;
    // Options for the interceptors: "not_auth" (present: no token), "public" and "ignoreTokenError"
    // (true: no token healing).
    QVariantMap extra;

    bool isOptionTrue(const QString& option) const { return extra.value(option).toBool(); }
    // The address as logs show it: full, encoded as sent, with the query, never with a password.
    QString uri() const { return url.toString(QUrl::RemovePassword | QUrl::FullyEncoded); }
    // A value as one path segment: every character but letters, digits and "-._~" percent-encoded,
    // so that no value can reach another path or the query. Fails for "", "." and "..".
    static QString pathSegment(const QString& value);
};
