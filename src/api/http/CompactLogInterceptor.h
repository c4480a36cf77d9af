#pragma once

#include "HttpClientSettings.h"
#include "HttpInterceptor.h"

#include <memory>

// One log line per request, response and error, every secret masked; also applies the debug
// slow-request rule to answers.
class CompactLogInterceptor : public HttpInterceptor {
public:
    explicit CompactLogInterceptor(std::shared_ptr<const HttpClientSettings> settings)
        : m_settings(std::move(settings)) {}

    QCoro::Task<void> onRequest(HttpRequest& request) override;
    QCoro::Task<void> onResponse(const HttpRequest& request, const HttpResponse& response) override;
    QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error) override;

    // "{name: value, …}" with the "Authorization" value masked.
    static QString printedRequestHeaders(const HttpHeaders& headers);

private:
    std::shared_ptr<const HttpClientSettings> m_settings;
};
