/*
 * Writes one log line per stage of a call under the "Request" tag: the outgoing request with
 * masked headers and body, the answer with its status, or the failure. An answer whose address
 * matches the slow-request rule in the shared settings is first logged as an error, then held back
 * for the configured milliseconds before its normal line, so the caller resumes that much later.
 * Errors are only logged: onError always yields no response, so the error chain goes on to the
 * next link.
 */
#include "CompactLogInterceptor.h"

#include "Log.h"
#include "SecretMask.h"

#include <QCoro/QCoroTimer>
#include <QStringList>
#include <QTimer>

namespace {
const QString tag = QStringLiteral("Request");

QString target(const HttpRequest& request) {
    return QLatin1Char('[') + QString::fromLatin1(request.method) + QLatin1Char(' ') + request.uri() +
           QLatin1Char(']');
}
} // namespace

QString CompactLogInterceptor::printedRequestHeaders(const HttpHeaders& headers) {
    QStringList entries;
    // Masks before printing so the "Authorization" value never reaches the log; the fields keep
    // their order.
    const HttpHeaders masked = SecretMask::headers(headers);
    for (const auto& [name, value] : masked.entries())
        entries.push_back(QString::fromUtf8(name) + QStringLiteral(": ") + QString::fromUtf8(value));
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QCoro::Task<void> CompactLogInterceptor::onRequest(HttpRequest& request) {
    TaggedLogger::info(
        tag, QStringLiteral("=> %1 headers[%2] data[%3]")
                 .arg(target(request), printedRequestHeaders(request.headers), request.body.maskedText()));
    co_return;
}

QCoro::Task<void> CompactLogInterceptor::onResponse(const HttpRequest& request,
                                                    const HttpResponse& response) {
    const QString headers = response.printedHeaders();
    if (m_settings->isSlow(request.uri())) {
        TaggedLogger::error(
            tag, QStringLiteral("!= %1 headers[%2] Запрос замедлен!").arg(target(request), headers));
        // The timer lives on the coroutine frame, so it survives the suspension until it fires.
        QTimer delay;
        delay.setTimerType(Qt::PreciseTimer); // a coarse timer may fire early
        delay.setSingleShot(true);
        delay.start(m_settings->slowRequestsMs);
        // Interceptors are awaited in list order, so later links and the caller see the answer
        // only after this delay.
        co_await delay;
    }
    TaggedLogger::info(
        tag, QStringLiteral("<= %1 code[%2] headers[%3] data[%4]")
                 .arg(target(request), QString::number(response.status), headers, response.maskedBodyText()));
}

QCoro::Task<std::optional<HttpResponse>> CompactLogInterceptor::onError(HttpError& error) {
    const HttpRequest& request = error.request();
    const QString headers = printedRequestHeaders(request.headers);
    if (const auto& response = error.response()) {
        logMessage(LogLevel::error, QStringLiteral("Request <= %1 ERROR %2 headers[%3] %1 code[%2] data[%4]")
                                        .arg(target(request), QString::number(response->status), headers,
                                             response->maskedBodyText()));
    } else {
        // No answer exists (time-out, connection failure, cancel), so the line shows the error
        // type's name and the printed error, with line breaks turned into ", " to keep it on one
        // line.
        logMessage(LogLevel::error,
                   QStringLiteral("Request <= %1 headers[%2] Exception [%3] [%4]")
                       .arg(target(request), headers, HttpError::typeName(error.type()),
                            error.toString().replace(QLatin1Char('\n'), QStringLiteral(", "))));
    }
    // Never resolves the call.
    co_return std::nullopt;
}
