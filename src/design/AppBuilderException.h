#pragma once

#include <QString>
#include <stdexcept>

// A failure of the design library's tools: a message for people, the underlying error and where it
// was raised.
class AppBuilderException : public std::runtime_error {
public:
    AppBuilderException(QString message, QString error, QString stackTrace);

    const QString& message() const { return m_message; }
    const QString& error() const { return m_error; }
    const QString& stackTrace() const { return m_stackTrace; }
    // "[HALVEX SDK]" and the message and error between two double rows of "!".
    QString toString() const;

private:
    QString m_message;
    QString m_error;
    QString m_stackTrace;
};
