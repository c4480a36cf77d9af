/*
 * Exception for a failed plug-in subscription; its printed form carries the optional message,
 * while message() keeps the unprefixed text.
 */
#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

// A subscription to the plug-in that failed: "FailedSubscribeError" or "FailedSubscribeError: {message}".
class FailedSubscribeError : public std::runtime_error {
public:
    // With no message, what() is just the class name and message() stays empty.
    explicit FailedSubscribeError(std::optional<QString> message = std::nullopt)
        : std::runtime_error((message ? QStringLiteral("FailedSubscribeError: ") + *message
                                      : QStringLiteral("FailedSubscribeError"))
                                 .toStdString())
        , m_message(std::move(message)) {}

    const std::optional<QString>& message() const { return m_message; }

private:
    std::optional<QString> m_message;
};
