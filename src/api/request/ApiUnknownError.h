#pragma once

#include <QString>
#include <stdexcept>

// A failed back-end call that carried no error of its own: "Unknown error: {message}".
class ApiUnknownError : public std::runtime_error {
public:
    explicit ApiUnknownError(const QString& message)
        : std::runtime_error((QStringLiteral("Unknown error: ") + message).toStdString())
        , m_message(message) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};
