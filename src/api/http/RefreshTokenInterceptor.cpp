/*
 * Recovers from 401 answers: onError queues each error, then heal either lets it stand, resends
 * with a bearer that changed meanwhile, or fetches a new token from ServiceAuth and resends.
 * Resends go through a separate retry client, whose failure replaces the error the caller sees. A
 * failed fetch with no other token in sight is reported.
 */
#include "RefreshTokenInterceptor.h"

#include "ErrorReporter.h"
#include "Failure.h"
#include "HttpClientBuilder.h"
#include "Log.h"
#include "Registry.h"
#include "ReportingInterceptor.h"
#include "ServiceAuth.h"

namespace {
const QByteArray authorization = QByteArrayLiteral("Authorization");

void trace(const QString& message, std::optional<QString> error = std::nullopt) {
    logMessage(LogLevel::debug, QStringLiteral("[RefreshTokenInterceptor] ") + message, std::move(error));
}

// Compared with ServiceAuth's bearer to tell whether the token changed since the request went out.
std::optional<QString> headerOf(const HttpRequest& request) {
    const auto value = request.headers.value(authorization);
    return value ? std::optional(QString::fromUtf8(*value)) : std::nullopt;
}

// An absent bearer removes the header rather than sending an empty one.
void setAuthorization(HttpRequest& request, const std::optional<QString>& bearer) {
    if (bearer)
        request.headers.set(authorization, bearer->toUtf8());
    else
        request.headers.remove(authorization);
}
} // namespace

std::shared_ptr<RefreshTokenInterceptor> RefreshTokenInterceptor::withRetryClient(const QUrl& baseUrl) {
    auto retryClient = HttpClientBuilder::instanceClient(
        baseUrl, [](HttpClient& client) { client.addInterceptor(std::make_shared<ReportingInterceptor>()); },
        RequestConfigureInterceptor::attachBearerToken);
    return std::make_shared<RefreshTokenInterceptor>(std::move(retryClient));
}

// The ticket stays held until heal finishes, so a later 401 waits, then usually finds the bearer
// already changed and resends without a fetch of its own.
QCoro::Task<std::optional<HttpResponse>> RefreshTokenInterceptor::onError(HttpError& error) {
    const SerialQueue::Ticket turn = co_await m_queue.enter();
    co_return co_await heal(error);
}

QCoro::Task<std::optional<HttpResponse>> RefreshTokenInterceptor::heal(HttpError& error) {
    const HttpRequest& failed = error.request();
    // Requests marked public or ignoreTokenError, errors without a response, and any status other
    // than 401 pass through untouched.
    if (failed.isOptionTrue(QStringLiteral("public")) ||
        failed.isOptionTrue(QStringLiteral("ignoreTokenError")) || !error.response() ||
        error.response()->status != 401)
        co_return std::nullopt;
    const QString uri = failed.uri();
    trace(QStringLiteral("on error ") + uri);

    auto& auth = di.get<ServiceAuth>();
    const auto current = auth.bearer();
    // Another turn already refreshed, so the stored bearer differs from the one sent: resend with
    // it.
    if (current && current != headerOf(failed)) {
        trace(QStringLiteral("Repeat request on error, because token changed ") + uri);
        HttpRequest request = failed;
        setAuthorization(request, current);
        co_return co_await repeat(std::move(request), error);
    }
    // Without stored auth data there is nothing to refresh from, so the error stands.
    if (!auth.authData())
        co_return std::nullopt;

    trace(QStringLiteral("Try refresh token on error ") + uri);
    std::exception_ptr fetchError;
    std::optional<QString> fresh;
    // Any exception from the fetch is kept for reporting rather than thrown, so the checks below
    // still run.
    try {
        fresh = QStringLiteral("Bearer ") + (co_await auth.getNewToken(false)).accessToken;
    } catch (...) {
        fetchError = std::current_exception();
    }
    if (fresh) {
        HttpRequest request = failed;
        setAuthorization(request, fresh);
        trace(QStringLiteral("Repeat request after refresh token ") + uri);
        co_return co_await repeat(std::move(request), error);
    }

    trace(QStringLiteral("Failed refresh token"), error.toString());
    const auto now = auth.bearer();
    // If the bearer changed or was cleared during the fetch, resend; a cleared bearer sends the
    // request without Authorization.
    if (now != headerOf(failed)) {
        trace(QStringLiteral("Repeat request on error after failed refresh, because token changed ") + uri);
        HttpRequest request = failed;
        setAuthorization(request, now);
        co_return co_await repeat(std::move(request), error);
    }
    trace(QStringLiteral("Failed refresh token ") + uri);
    reportFailedFetch(error, fetchError);
    co_return std::nullopt;
}

// An HttpError from the fetch goes to the failed-request reporter together with the original 401
// error; any other exception goes to ErrorReporter with its type, text and stack trace.
void RefreshTokenInterceptor::reportFailedFetch(const HttpError& error, std::exception_ptr fetchError) const {
    const Failure failure(fetchError);
    if (failure.as<HttpError>()) {
        m_failedRequestReporter.onError(error);
        return;
    }
    ErrorReporter::reportException(failure.typeName(), failure.toString(), failure.stackTrace());
}

// A failed retry's HttpError overwrites error so the caller sees it; other exceptions propagate.
QCoro::Task<std::optional<HttpResponse>> RefreshTokenInterceptor::repeat(HttpRequest request,
                                                                         HttpError& error) {
    try {
        co_return co_await m_retryClient->fetch(std::move(request));
    } catch (const HttpError& retryError) {
        error = retryError;
    }
    co_return std::nullopt;
}
