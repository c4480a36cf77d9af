#pragma once

#include "FailedRequestInterceptor.h"
#include "HttpClient.h"
#include "SerialQueue.h"

#include <memory>

// Heals a 401: fetches a new token (or takes one fetched meanwhile) and repeats the request once
// through `retryClient`, which has no healing of its own. Errors are taken up one at a time in
// arrival order, so a burst of 401s costs one token fetch.
class RefreshTokenInterceptor : public HttpInterceptor {
public:
    explicit RefreshTokenInterceptor(std::shared_ptr<HttpClient> retryClient)
        : m_retryClient(std::move(retryClient)) {}

    // With the retry client of the terminals and payloads clients: bearer token, compact log,
    // reporting.
    static std::shared_ptr<RefreshTokenInterceptor> withRetryClient(const QUrl& baseUrl);

    QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error) override;

private:
    QCoro::Task<std::optional<HttpResponse>> heal(HttpError& error);
    QCoro::Task<std::optional<HttpResponse>> repeat(HttpRequest request, HttpError& error);
    void reportFailedFetch(const HttpError& error, std::exception_ptr fetchError) const;

    std::shared_ptr<HttpClient> m_retryClient;
    FailedRequestInterceptor m_failedRequestReporter{FailedRequestInterceptor::MaxBodySize::never,
                                                     FailedRequestInterceptor::MaxBodySize::always};
    SerialQueue m_queue;
};
