/*
 * Holds the service token set, saving it in tool storage, restoring it in init and fetching a new
 * one through the auth REST client. getNewToken wraps the callback-style request in a coroutine by
 * way of a shared promise; on success it stores the token, and on failure it records whether the
 * credentials were refused. clearApp calls clear and then each registered hook, and bearer
 * prefixes the current access token with "Bearer ".
 */
#include "ServiceAuth.h"

#include "AuthRestClient.h"
#include "Config.h"
#include "Log.h"
#include "PrintedForm.h"
#include "Registry.h"
#include "Request.h"
#include "SecretMask.h"
#include "ToolsStorage.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

const QString ServiceAuth::keyStorageAuthData = QStringLiteral("ServiceAuth.keyStorageAuthData");

void ServiceAuth::init() {
    const auto stored = di.get<ToolsStorage>().getStringNullable(keyStorageAuthData);
    if (!stored)
        return;
    // A stored value that does not decode leaves the service without a token instead of making
    // init fail.
    try {
        const Json json = JsonReader::parse(*stored);
        m_authData = AuthData::fromJson(JsonReader(json));
    } catch (const JsonDecodeError& error) {
        logE(QStringLiteral("stored token set does not decode, starting without a token"), error);
        m_authData.reset();
    }
}

void ServiceAuth::setAuthData(std::optional<AuthData> data) {
    logI(QStringLiteral("Вызван ") +
         (data ? PrintedForm::of(SecretMask::json(data->toJson())) : QStringLiteral("null")));
    m_authData = std::move(data);
    // Setting null removes the key, so the next init finds nothing to restore.
    auto& storage = di.get<ToolsStorage>();
    if (m_authData)
        storage.putString(keyStorageAuthData, m_authData->toJsonString());
    else
        storage.remove(keyStorageAuthData);
}

QCoro::Task<AuthData> ServiceAuth::getNewToken(bool withProgress) {
    const Config& config = di.get<Config>();
    auto request = Request<AuthData>::create(
        di.get<AuthRestClient>().getToken(config.authPassword(), config.authRealm(), config.authUserName()),
        {.isAutoCatchTokenError = false, .isShowDefaultErrors = false});

    // The caller waits on this promise, settled by the first of: response, failure, cancel.
    auto promise = std::make_shared<QPromise<AuthData>>();
    promise->start();
    const QFuture<AuthData> result = promise->future();
    // Guarded so that an error or cancel arriving after the promise has finished is ignored.
    const auto fail = [promise](std::exception_ptr error) {
        if (promise->future().isFinished())
            return;
        promise->setException(error);
        promise->finish();
    };
    // Each callback holds a copy of the shared_ptr, which keeps the QPromise alive until the
    // request drops its callbacks.
    request->onResponse.push_back([this, promise](const AuthData& data) {
        m_credentialsRefused = false;
        setAuthData(data);
        promise->addResult(data);
        promise->finish();
    });
    request->onFinishWithError.push_back([this, fail](const ResponseDetails<AuthData>& details) {
        const int status = details.apiError ? details.apiError->response().status : 0;
        // Only HTTP 400 or 401 counts as refused; a failure without an API error has status 0 and
        // clears the flag.
        m_credentialsRefused = status == 400 || status == 401;
        fail(details.errorPointer(QStringLiteral("Failed auth.getToken")));
    });
    request->onCancel.push_back(
        [fail] { fail(std::make_exception_ptr(TextError(QStringLiteral("Was Skip")))); });
    if (withProgress)
        request->withProgressDialog();
    request->sendWithoutWaiting();
    // Suspends until the first outcome finishes the promise; an exception set by fail surfaces to
    // the awaiting caller.
    co_return co_await result;
}

bool ServiceAuth::isContainsToken() const {
    // A token set whose access and refresh tokens are both empty counts as holding no token.
    return m_authData && (!m_authData->accessToken.isEmpty() || !m_authData->refreshToken.isEmpty());
}

void ServiceAuth::clearApp() {
    clear();
    for (const auto& hook : m_clearAppHooks)
        hook();
}

std::optional<QString> ServiceAuth::bearer() const {
    // A token set with an empty access token still gives "Bearer " with nothing after it.
    return m_authData ? std::optional(QStringLiteral("Bearer ") + m_authData->accessToken) : std::nullopt;
}
