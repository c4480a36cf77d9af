#pragma once

#include "Failure.h"
#include "RequestException.h"

#include <functional>
#include <optional>
#include <vector>

// One error rule of a request: the kind of error it accepts, optionally limited to a status code.
class ErrorExecutor {
public:
    using DisplayTextProvider = std::function<std::optional<QString>(const Failure&)>;

    // A rule for any error object.
    static ErrorExecutor any(std::function<void(const Failure&)> handler, bool isDefault);
    // A rule for API errors only.
    static ErrorExecutor api(std::function<void(const RequestException&)> handler, std::optional<int> forCode,
                             bool isDefault);

    std::optional<int> forCode;
    QString displayText;
    DisplayTextProvider displayTextProvider = [](const Failure&) { return std::nullopt; };
    bool isDefault = false;

    // Runs the handler when the error is of this rule's kind; true when it ran.
    bool tryHandle(const Failure& error) const;

private:
    std::function<bool(const Failure&)> m_handle;
};

// Runs the caller's rules first and the default rules only when none of the caller's handled the
// error. Every matching rule of a pass runs; true when any rule handled the error.
bool callOnErrorWithFlagCheck(const std::vector<ErrorExecutor>& rules, const Failure& error);
