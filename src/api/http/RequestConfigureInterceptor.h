#pragma once

#include "HttpInterceptor.h"

#include <functional>

// Edits every outgoing request with the client's `configureRequest`.
class RequestConfigureInterceptor : public HttpInterceptor {
public:
    using ConfigureRequest = std::function<void(HttpRequest&)>;

    explicit RequestConfigureInterceptor(ConfigureRequest configureRequest)
        : m_configureRequest(std::move(configureRequest)) {}

    QCoro::Task<void> onRequest(HttpRequest& request) override;

    // The terminals' and payloads' `configureRequest`: the bearer token held by ServiceAuth, unless
    // the request asks for "not_auth".
    static void attachBearerToken(HttpRequest& request);

private:
    ConfigureRequest m_configureRequest;
};
