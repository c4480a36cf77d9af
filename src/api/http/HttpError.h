#pragma once

#include "HttpRequest.h"
#include "HttpResponse.h"

#include <exception>
#include <optional>
#include <string>

// A failed call of the HTTP client: either an error answer (with its response) or no answer at all
// (connection failure, time-out, cancellation).
class HttpError : public std::exception {
public:
    enum class Type {
        connectionTimeout,
        sendTimeout,
        receiveTimeout,
        badResponse,
        cancel,
        connectionError,
        unknown
    };

    HttpError(Type type, HttpRequest request, std::optional<HttpResponse> response, QString message);

    Type type() const { return m_type; }
    const HttpRequest& request() const { return m_request; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    const QString& message() const { return m_message; }
    // "HttpError [receiveTimeout]: {message}"
    const char* what() const noexcept override { return m_printed.c_str(); }
    QString toString() const { return QString::fromStdString(m_printed); }

    static QString typeName(Type type);

private:
    Type m_type;
    HttpRequest m_request;
    std::optional<HttpResponse> m_response;
    QString m_message;
    std::string m_printed;
};
