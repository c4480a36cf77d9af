/*
 * Sends one POST per call, bounded by its own timer, and turns the outcome into a TelemetryAnswer.
 * The destructor aborts the replies still under way so their callers resume with cancelled
 * answers.
 */
#include "TelemetryHttp.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

TelemetryHttp::~TelemetryHttp() {
    // The flag is set before aborting, so each post resuming from the abort reports cancelled
    // rather than a transport error.
    m_closing = true;
    for (QNetworkReply* reply : m_network.findChildren<QNetworkReply*>())
        reply->abort();
}

QCoro::Task<TelemetryAnswer> TelemetryHttp::post(QNetworkRequest request, QByteArray body,
                                                 std::chrono::milliseconds timeLimit) {
    // A redirect would carry the credentials to another address: it counts as a failed answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network.post(request, body);
    // The flag is shared between the timer's callback and the coroutine, so an abort by timeout
    // can be told apart from other failures.
    auto timedOut = std::make_shared<bool>(false);
    // The reply is the timer's context, so once the reply is deleted the callback no longer runs.
    QTimer::singleShot(timeLimit, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    co_await reply;

    TelemetryAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_closing) {
        answer.cancelled = true;
        answer.error = QStringLiteral("cancelled");
    } else if (*timedOut) {
        answer.error = QStringLiteral("no answer within %1 ms").arg(timeLimit.count());
    } else if (status.isValid()) {
        answer.status = status.toInt();
        answer.body = reply->readAll();
    } else {
        answer.error = reply->errorString();
    }
    reply->deleteLater();
    co_return answer;
}
