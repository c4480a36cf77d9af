/*
 * Applies a request-editing function to each outgoing request; attachBearerToken is one such
 * function.
 */
#include "RequestConfigureInterceptor.h"

#include "Registry.h"
#include "ServiceAuth.h"

QCoro::Task<void> RequestConfigureInterceptor::onRequest(HttpRequest& request) {
    if (m_configureRequest)
        m_configureRequest(request);
    co_return;
}

void RequestConfigureInterceptor::attachBearerToken(HttpRequest& request) {
    // The presence of "not_auth" alone opts out; with no bearer the headers are left unchanged.
    if (request.extra.contains(QStringLiteral("not_auth")))
        return;
    if (const auto bearer = di.get<ServiceAuth>().bearer())
        request.headers.set(QByteArrayLiteral("Authorization"), bearer->toUtf8());
}
