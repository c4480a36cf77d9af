#pragma once

#include "HttpClient.h"
#include "RequestConfigureInterceptor.h"

#include <functional>
#include <memory>

// Builds the back-end clients: time-outs from HttpClientSettings, then request configuration,
// then (with log type 2) the compact log, then whatever `configureClient` adds.
class HttpClientBuilder {
public:
    using ConfigureClient = std::function<void(HttpClient&)>;

    static std::shared_ptr<HttpClient>
    instanceClient(const QUrl& baseUrl, const ConfigureClient& configureClient,
                   RequestConfigureInterceptor::ConfigureRequest configureRequest, int logType = 2);
};
