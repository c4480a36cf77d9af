/*
 * Stores the failed call's type, request, optional response and message, and prints the error text
 * once at construction, so what() can return a pointer that stays valid for the error's lifetime.
 * typeName gives each type its enum name, which logs and time-out messages use.
 */
#include "HttpError.h"

HttpError::HttpError(Type type, HttpRequest request, std::optional<HttpResponse> response, QString message)
    : m_type(type)
    , m_request(std::move(request))
    , m_response(std::move(response))
    , m_message(std::move(message)) {
    // E.g. "HttpError [badResponse]: status code 404".
    m_printed = QStringLiteral("HttpError [%1]: %2").arg(typeName(m_type), m_message).toStdString();
}

QString HttpError::typeName(Type type) {
    switch (type) {
    case Type::connectionTimeout:
        return QStringLiteral("connectionTimeout");
    case Type::sendTimeout:
        return QStringLiteral("sendTimeout");
    case Type::receiveTimeout:
        return QStringLiteral("receiveTimeout");
    case Type::badResponse:
        return QStringLiteral("badResponse");
    case Type::cancel:
        return QStringLiteral("cancel");
    case Type::connectionError:
        return QStringLiteral("connectionError");
    case Type::unknown:
        break;
    }
    return QStringLiteral("unknown");
}
