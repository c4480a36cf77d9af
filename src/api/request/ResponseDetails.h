#pragma once

#include "Failure.h"
#include "RequestException.h"

#include <optional>

// The failure side of a request's outcome. At most one of the three errors is set, and only when
// `isError`.
struct ResponseFailure {
    bool isError = false;
    // No HTTP answer: connection failure, time-out, an answer that does not decode.
    std::optional<Failure> networkError;
    // An HTTP error answer.
    std::optional<RequestException> apiError;
    // Anything else: an internal fault, or "Was Skip" for a cancelled request.
    std::optional<Failure> unhandledError;

    static ResponseFailure network(Failure error);
    static ResponseFailure api(RequestException error);
    static ResponseFailure unhandled(Failure error);

    // The error carried, as an error object (the API error included); nothing on success.
    std::optional<Failure> error() const;
    bool isSkipped() const;
    // Fails with the error carried, or with ApiUnknownError(fallbackMessage) when there is none.
    [[noreturn]] void rethrowError(const QString& fallbackMessage) const;
    std::exception_ptr errorPointer(const QString& fallbackMessage) const;
    // "ResponseDetails(isError: true, networkError: …)" for log lines.
    QString toString() const;
};

// The outcome of one request: `data` on success, otherwise the failure.
template <typename T>
struct ResponseDetails : ResponseFailure {
    std::optional<T> data;

    static ResponseDetails success(T value) {
        ResponseDetails details;
        details.data = std::move(value);
        return details;
    }
    static ResponseDetails failed(ResponseFailure failure) {
        ResponseDetails details;
        static_cast<ResponseFailure&>(details) = std::move(failure);
        return details;
    }
};
