#pragma once

#include "HttpError.h"

#include <QCoro/QCoroTask>
#include <optional>

// One link of a client's chain. Requests, responses and errors pass the links in list order; an
// error link either passes the error on (possibly replaced) or resolves the call with a response.
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;

    virtual QCoro::Task<void> onRequest(HttpRequest& request);
    virtual QCoro::Task<void> onResponse(const HttpRequest& request, const HttpResponse& response);
    // A response resolves the call and ends the error chain; nothing passes `error` on.
    virtual QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error);
};
