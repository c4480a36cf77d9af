#pragma once

#include "HttpClientSettings.h"
#include "HttpInterceptor.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <memory>
#include <vector>

// An HTTP client on QNetworkAccessManager: a base address, connect, send and receive time-outs and
// a chain of interceptors. Every answer outside 2xx is an error with its response.
class HttpClient {
public:
    HttpClient(QUrl baseUrl, const HttpClientSettings& timeouts);

    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
    // Puts a link in front of the ones added so far.
    void prependInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
    const QUrl& baseUrl() const { return m_baseUrl; }

    // Runs one call through the chain; fails with HttpError.
    QCoro::Task<HttpResponse> fetch(HttpRequest request);

private:
    QCoro::Task<HttpResponse> transmit(const HttpRequest& request);
    QNetworkReply* start(const HttpRequest& request);

    QUrl m_baseUrl;
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_sendTimeout;
    std::chrono::milliseconds m_receiveTimeout;
    QNetworkAccessManager m_network;
    std::vector<std::shared_ptr<HttpInterceptor>> m_interceptors;
};
