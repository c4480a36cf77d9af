/*
 * Default links do nothing: requests and responses pass unchanged and no error is resolved, so a
 * subclass overrides only the stages it needs.
 */
#include "HttpInterceptor.h"

QCoro::Task<void> HttpInterceptor::onRequest(HttpRequest&) {
    co_return;
}

QCoro::Task<void> HttpInterceptor::onResponse(const HttpRequest&, const HttpResponse&) {
    co_return;
}

QCoro::Task<std::optional<HttpResponse>> HttpInterceptor::onError(HttpError&) {
    co_return std::nullopt;
}
