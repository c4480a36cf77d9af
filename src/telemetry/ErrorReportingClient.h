#pragma once

#include "SentryOptions.h"

#include <QCoro/QCoroTask>
#include <functional>

// Start-up of error reporting: registers the reporter (when the address is usable), hands it the
// errors that escape their callers, then starts the application under its guard.
class ErrorReportingClient {
public:
    static QCoro::Task<void> init(SentryOptions options, std::function<void()> appRunner);
};
