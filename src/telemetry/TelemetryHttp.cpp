#include "TelemetryHttp.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <memory>

QCoro::Task<TelemetryAnswer> TelemetryHttp::post(QNetworkAccessManager* network, QNetworkRequest request,
                                                 QByteArray body, std::chrono::milliseconds timeLimit) {
    // A redirect would carry the credentials to another address: it counts as a failed answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The manager deletes its replies when it goes (the sender is removed mid-request): watch for it.
    const QPointer<QNetworkReply> reply = network->post(request, body);
    auto timedOut = std::make_shared<bool>(false);
    QTimer::singleShot(timeLimit, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    co_await reply.data();

    TelemetryAnswer answer;
    if (!reply) {
        answer.error = QStringLiteral("cancelled");
        co_return answer;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (*timedOut)
        answer.error = QStringLiteral("no answer within %1 ms").arg(timeLimit.count());
    else if (status.isValid()) {
        answer.status = status.toInt();
        answer.body = reply->readAll();
    } else
        answer.error = reply->errorString();
    reply->deleteLater();
    co_return answer;
}
