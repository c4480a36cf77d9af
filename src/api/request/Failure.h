#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// An error that is nothing but its text, such as "Was Skip" for a cancelled request.
class TextError : public std::runtime_error {
public:
    explicit TextError(const QString& text)
        : std::runtime_error(text.toStdString()) {}
};

// Any error object a request can end with: the thrown exception, with its printed form and type
// name. Programming faults (std::logic_error and its kin) are told apart for the log layout.
class Failure {
public:
    explicit Failure(std::exception_ptr error, QString stackTrace = QString());
    static Failure fromText(const QString& text);

    // The exception as E, or null when it is of another kind.
    template <typename E>
    const E* as() const {
        try {
            std::rethrow_exception(m_error);
        } catch (const E& error) {
            return &error; // the object lives as long as the exception_ptr that holds it
        } catch (...) {
        }
        return nullptr;
    }

    const QString& toString() const { return m_text; }
    const QString& typeName() const { return m_typeName; }
    const QString& stackTrace() const { return m_stackTrace; }
    bool isProgrammingFault() const { return as<std::logic_error>() != nullptr; }
    std::exception_ptr pointer() const { return m_error; }
    [[noreturn]] void rethrow() const { std::rethrow_exception(m_error); }

private:
    std::exception_ptr m_error;
    QString m_text;
    QString m_typeName;
    QString m_stackTrace;
};
