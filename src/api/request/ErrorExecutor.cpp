/*
 * Builds error rules and runs them in two passes: the stored handler checks the error's kind,
 * tryHandle adds the status-code filter first, and the free function tries caller rules before
 * default ones.
 */
#include "ErrorExecutor.h"

ErrorExecutor ErrorExecutor::any(std::function<void(const Failure&)> handler, bool isDefault) {
    ErrorExecutor rule;
    rule.isDefault = isDefault;
    rule.m_handle = [handler = std::move(handler)](const Failure& error) {
        handler(error);
        return true;
    };
    return rule;
}

ErrorExecutor ErrorExecutor::api(std::function<void(const RequestException&)> handler,
                                 std::optional<int> forCode, bool isDefault) {
    ErrorExecutor rule;
    rule.forCode = forCode;
    rule.isDefault = isDefault;
    rule.m_handle = [handler = std::move(handler)](const Failure& error) {
        const auto* exception = error.as<RequestException>();
        if (!exception)
            return false;
        handler(*exception);
        return true;
    };
    return rule;
}

// The status filter rejects only API errors whose status differs; errors of other kinds pass it
// and are left to the kind check.
bool ErrorExecutor::tryHandle(const Failure& error) const {
    if (const auto* exception = error.as<RequestException>();
        exception && forCode && *forCode != exception->response().status)
        return false;
    if (!m_handle(error))
        return false;
    displayTextProvider(error);
    return true;
}

namespace {
bool runPass(const std::vector<ErrorExecutor>& rules, const Failure& error, bool defaults) {
    bool handled = false;
    for (const ErrorExecutor& rule : rules) {
        if (rule.isDefault == defaults && rule.tryHandle(error))
            handled = true;
    }
    return handled;
}
} // namespace

bool callOnErrorWithFlagCheck(const std::vector<ErrorExecutor>& rules, const Failure& error) {
    // The short-circuit skips the default pass whenever a caller rule handled the error: an API
    // rule for 404 that handles a 404 keeps the default alert from showing.
    return runPass(rules, error, false) || runPass(rules, error, true);
}
