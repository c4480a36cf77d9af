#pragma once

#include "LogEvent.h"

// Makes the one line of an event: "{timestamp} {label} {message}{errorPart}".
class SupportPrinter {
public:
    static QString print(const LogEvent& event);
    static QString timestamp(std::chrono::system_clock::time_point time);
    static QString label(LogLevel level);
};
