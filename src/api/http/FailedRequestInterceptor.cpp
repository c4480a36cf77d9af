/*
 * Builds an error report for a failed HTTP call and hands it to ErrorReporter. A failure without
 * an answer is reported as a plain exception carrying the printed error. One with an answer gets
 * the request context (address without query, fragment or user info, the query apart, the method,
 * the non-secret headers), masked bodies within the configured size limits, the status, the
 * declared content length and tags taken from a JSON error body. onError is const and returns
 * nothing, so it cannot alter the call.
 */
#include "FailedRequestInterceptor.h"

#include "ErrorReporter.h"
#include "SecretMask.h"

namespace {
// Reads one string field of a JSON object; any other shape, a missing key or a non-string value
// gives nothing.
std::optional<QString> textOf(const Json& body, const char* key) {
    if (!body.is_object())
        return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<qint64> contentLength(const HttpResponse& response) {
    // The header lookup ignores case, so "Content-Length" is found too; a value that is not a
    // number, or is negative, gives nothing.
    const auto header = response.headers.value(QByteArrayLiteral("content-length"));
    if (!header)
        return std::nullopt;
    bool ok = false;
    const qint64 size = header->trimmed().toLongLong(&ok);
    return ok && size >= 0 ? std::optional(size) : std::nullopt;
}

ErrorReportRequest requestContext(const HttpRequest& request) {
    ErrorReportRequest context;
    context.url =
        request.url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    if (request.url.hasQuery() && !request.url.query().isEmpty())
        context.query = request.url.query();
    context.method = QString::fromLatin1(request.method);
    for (const auto& [name, value] : request.headers.entries()) {
        if (!SecretMask::isSecretHeader(name))
            context.headers.emplace_back(QString::fromUtf8(name), QString::fromUtf8(value));
    }
    return context;
}
} // namespace

// Sizes count UTF-16 code units, and a text over the limit is left out whole, never shortened:
// with small, 4000 units pass and 4001 give nothing.
std::optional<QString> FailedRequestInterceptor::allowed(MaxBodySize size, const QString& text) {
    switch (size) {
    case MaxBodySize::never:
        return std::nullopt;
    case MaxBodySize::small:
        return text.size() <= 4000 ? std::optional(text) : std::nullopt;
    case MaxBodySize::medium:
        return text.size() <= 10000 ? std::optional(text) : std::nullopt;
    case MaxBodySize::always:
        break;
    }
    return text;
}

void FailedRequestInterceptor::onError(const HttpError& error) const {
    const auto& response = error.response();
    if (!response) {
        ErrorReporter::reportException(QStringLiteral("HttpError"), error.toString());
        return;
    }
    const HttpRequest& request = error.request();
    ErrorReport report;
    report.errorType = QStringLiteral("HttpClientError");
    report.errorText =
        QStringLiteral("Failed %1 %2,  status code: %3")
            .arg(QString::fromLatin1(request.method), request.uri(), QString::number(response->status));
    report.mechanismType = QStringLiteral("HttpClientIntegration");
    report.mechanismDescription = QStringLiteral("null");
    report.request = requestContext(request);
    // Only a request that had a body gets data, so a bodiless one leaves it unset instead of
    // "null".
    if (request.body.kind() != HttpBody::Kind::none)
        report.request->data = allowed(m_maxRequestBodySize, request.body.maskedText());
    ErrorReportResponse responseContext;
    responseContext.statusCode = response->status;
    // An empty answer body leaves the report's body unset.
    if (!response->body.isEmpty())
        responseContext.body = allowed(m_maxResponseBodySize, response->maskedBodyText());
    responseContext.bodySize = contentLength(*response);
    report.response = responseContext;
    // The transaction is the path alone, without the base address.
    report.transaction = request.path;

    // A body that is empty or not JSON becomes a null Json, for which textOf yields nothing, so
    // only the status_code tag is added.
    const Json body = response->json().value_or(Json());
    if (const auto detail = textOf(body, "detail"))
        report.tags.emplace_back(QStringLiteral("error_message"), *detail);
    // "code" wins over "error_code": {"code":"x","error_code":"y"} is tagged x.
    if (const auto code = textOf(body, "code") ? textOf(body, "code") : textOf(body, "error_code"))
        report.tags.emplace_back(QStringLiteral("error_code"), *code);
    report.tags.emplace_back(QStringLiteral("status_code"), QString::number(response->status));
    ErrorReporter::report(report);
}
