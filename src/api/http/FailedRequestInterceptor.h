#pragma once

#include "HttpError.h"

// Turns a failed HTTP call into a detailed error report: the request (without its "Authorization"
// header), the response, and tags from the error body. Reporting never changes the call's outcome.
class FailedRequestInterceptor {
public:
    // How much of a body the report carries: nothing, up to 4000 or 10000 characters, or all.
    enum class MaxBodySize { never, small, medium, always };

    FailedRequestInterceptor(MaxBodySize maxRequestBodySize, MaxBodySize maxResponseBodySize)
        : m_maxRequestBodySize(maxRequestBodySize)
        , m_maxResponseBodySize(maxResponseBodySize) {}

    void onError(const HttpError& error) const;

private:
    static std::optional<QString> allowed(MaxBodySize size, const QString& text);

    MaxBodySize m_maxRequestBodySize;
    MaxBodySize m_maxResponseBodySize;
};
