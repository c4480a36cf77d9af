#pragma once

#include <QString>
#include <chrono>

// The one place the HTTP clients take their time-outs and the debug slow-request rule from
// (a registry singleton; tests shorten the periods).
struct HttpClientSettings {
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(30);
    std::chrono::milliseconds sendTimeout = std::chrono::seconds(30);
    std::chrono::milliseconds receiveTimeout = std::chrono::seconds(30);
    // Written by the debug settings; empty and 0 mean off. They live in memory only.
    QString slowRequestsUrl;
    int slowRequestsMs = 0;

    // True when answers to `uri` are to be delayed by `slowRequestsMs`.
    bool isSlow(const QString& uri) const {
        return !slowRequestsUrl.isEmpty() && slowRequestsMs > 0 &&
               uri.toLower().contains(slowRequestsUrl.toLower());
    }
};
