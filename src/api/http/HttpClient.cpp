/*
 * Sends requests through QNetworkAccessManager and runs them through a chain of interceptors.
 * fetch builds the full address and a content type and lets every link edit the request. transmit
 * then starts the reply, guards it with a watchdog and turns the finished reply into a response or
 * an HttpError. A response then passes every link. An error passes each link's onError in order
 * until one resolves it; otherwise it is thrown to the caller. Only a status from 200 to 299
 * counts as success.
 */
#include "HttpClient.h"

#include <QCoro/QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {
// Watches one reply through its phases (connecting, sending, receiving) and aborts it when a phase
// stays silent longer than its time-out; `expired` then names the phase.
class ReplyWatchdog : public QObject {
public:
    // The watchdog is a child of the reply and is destroyed with it; the QPointer in transmit
    // notices that.
    ReplyWatchdog(QNetworkReply* reply, std::chrono::milliseconds connecting, std::chrono::milliseconds send,
                  std::chrono::milliseconds receive)
        : QObject(reply)
        , m_reply(reply)
        , m_send(send)
        , m_receive(receive) {
        // Single-shot, so each start() in enter simply restarts the one clock.
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ReplyWatchdog::onTimeout);
        // Upload progress of zero bytes is no sign of sending. Once receiving has begun, a late
        // upload signal must not switch back to sending, or the answer would be timed by the send
        // limit.
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (sent > 0 && m_phase != Phase::receiving)
                enter(Phase::sending);
        });
        // A sent request, arrived headers or arrived data all mean the answer is awaited or
        // flowing.
        connect(reply, &QNetworkReply::requestSent, this, [this] { enter(Phase::receiving); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { enter(Phase::receiving); });
        connect(reply, &QNetworkReply::downloadProgress, this, [this] { enter(Phase::receiving); });
        // The connect limit runs until the first sign of progress; with 30 s for each phase, a
        // server that takes the request but never answers trips receiveTimeout 30 s after
        // requestSent.
        m_timer.start(connecting);
    }

    // Set only by onTimeout, just before the abort, so transmit can tell its own abort from other
    // cancellations.
    std::optional<HttpError::Type> expired;

private:
    enum class Phase { connecting, sending, receiving };

    // Every sign of progress restarts the clock of the phase it belongs to.
    void enter(Phase phase) {
        m_phase = phase;
        m_timer.start(phase == Phase::receiving ? m_receive : m_send);
    }

    void onTimeout() {
        switch (m_phase) {
        case Phase::connecting:
            expired = HttpError::Type::connectionTimeout;
            break;
        case Phase::sending:
            expired = HttpError::Type::sendTimeout;
            break;
        case Phase::receiving:
            expired = HttpError::Type::receiveTimeout;
            break;
        }
        // The abort finishes the reply, which resumes the awaiting transmit.
        m_reply->abort();
    }

    QNetworkReply* m_reply;
    std::chrono::milliseconds m_send;
    std::chrono::milliseconds m_receive;
    QTimer m_timer;
    Phase m_phase = Phase::connecting;
};

// Maps a Qt network error to an error type; any code not listed, such as a protocol or content
// error, becomes unknown.
HttpError::Type errorTypeOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return HttpError::Type::cancel;
    case QNetworkReply::TimeoutError:
        return HttpError::Type::connectionTimeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpError::Type::connectionError;
    default:
        return HttpError::Type::unknown;
    }
}

// Gives e.g. "receiveTimeout exceeded 30000 ms".
QString timeoutMessage(HttpError::Type type, std::chrono::milliseconds limit) {
    return QStringLiteral("%1 exceeded %2 ms").arg(HttpError::typeName(type)).arg(limit.count());
}
} // namespace

HttpClient::HttpClient(QUrl baseUrl, const HttpClientSettings& timeouts)
    : m_baseUrl(std::move(baseUrl))
    , m_connectTimeout(timeouts.connectTimeout)
    , m_sendTimeout(timeouts.sendTimeout)
    , m_receiveTimeout(timeouts.receiveTimeout) {}

// Links run in the order they were added.
void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
    m_interceptors.push_back(std::move(interceptor));
}

void HttpClient::prependInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
    m_interceptors.insert(m_interceptors.begin(), std::move(interceptor));
}

QCoro::Task<HttpResponse> HttpClient::fetch(HttpRequest request) {
    QString base = m_baseUrl.toString(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    request.url = QUrl(base + request.path, QUrl::StrictMode);
    // A content-type set by the caller, in any letter case, wins over the body's own.
    if (request.body.kind() != HttpBody::Kind::none &&
        !request.headers.value(QByteArrayLiteral("content-type")))
        request.headers.set(QByteArrayLiteral("content-type"), request.body.contentType());
    // Every link may still edit the headers or the address before anything is sent.
    for (const auto& interceptor : m_interceptors)
        co_await interceptor->onRequest(request);

    std::optional<HttpError> failure;
    try {
        // This try also covers the onResponse links, so an HttpError thrown by one of them goes
        // through the onError chain like a network failure.
        HttpResponse response = co_await transmit(request);
        for (const auto& interceptor : m_interceptors)
            co_await interceptor->onResponse(request, response);
        co_return response;
    } catch (const HttpError& error) {
        // Copied out because co_await may not appear inside a catch handler.
        failure = error;
    }
    for (const auto& interceptor : m_interceptors) {
        // The first link to return a response ends the chain: later links never see the error, and
        // that response does not pass onResponse.
        if (auto resolved = co_await interceptor->onError(*failure))
            co_return std::move(*resolved);
    }
    // Throws the stored copy, which links could have changed, since onError takes it by non-const
    // reference.
    throw *failure;
}

QNetworkReply* HttpClient::start(const HttpRequest& request) {
    QNetworkRequest message(request.url);
    for (const auto& [name, value] : request.headers.entries())
        message.setRawHeader(name, value);
    switch (request.body.kind()) {
    case HttpBody::Kind::none:
        return m_network.sendCustomRequest(message, request.method);
    case HttpBody::Kind::multipart: {
        // A fresh payload for every send, because sending consumes it; reparented to the reply so
        // it is deleted with it.
        QHttpMultiPart* multipart = request.body.encodedMultipart(nullptr);
        QNetworkReply* reply = m_network.sendCustomRequest(message, request.method, multipart);
        multipart->setParent(reply);
        return reply;
    }
    case HttpBody::Kind::json:
    case HttpBody::Kind::form:
        break;
    }
    // JSON and form bodies go out as their encoded bytes.
    return m_network.sendCustomRequest(message, request.method, request.body.encoded());
}

QCoro::Task<HttpResponse> HttpClient::transmit(const HttpRequest& request) {
    // An invalid address or one with no host fails before any network activity, and the message
    // leaves out the password.
    if (!request.url.isValid() || request.url.host().isEmpty())
        throw HttpError(HttpError::Type::unknown, request, std::nullopt,
                        QStringLiteral("invalid address: ") + request.url.toString(QUrl::RemovePassword));
    QNetworkReply* reply = start(request);
    // The reply is handed to deleteLater on every exit from this coroutine, throws included.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    QPointer<ReplyWatchdog> watchdog =
        new ReplyWatchdog(reply, m_connectTimeout, m_sendTimeout, m_receiveTimeout);
    // Resumes when the reply finishes, whether normally, with an error or through the watchdog's
    // abort.
    co_await reply;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The time-out is checked before the status so that an aborted reply reports its phase's
    // time-out, not a cancellation.
    if (watchdog && watchdog->expired) {
        const auto type = *watchdog->expired;
        const auto limit = type == HttpError::Type::connectionTimeout ? m_connectTimeout
                           : type == HttpError::Type::sendTimeout     ? m_sendTimeout
                                                                      : m_receiveTimeout;
        throw HttpError(type, request, std::nullopt, timeoutMessage(type, limit));
    }
    // No HTTP status means no answer arrived, so the Qt error decides the type.
    if (!status.isValid())
        throw HttpError(errorTypeOf(reply->error()), request, std::nullopt, reply->errorString());

    HttpResponse response;
    response.status = status.toInt();
    // Repeated header names stay separate entries.
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.add(name, value);
    response.body = reply->readAll();
    // A non-2xx answer keeps its headers and body in the error; a 404 throws badResponse with
    // "status code 404".
    if (response.status < 200 || response.status >= 300)
        throw HttpError(HttpError::Type::badResponse, request, response,
                        QStringLiteral("status code %1").arg(response.status));
    co_return response;
}
