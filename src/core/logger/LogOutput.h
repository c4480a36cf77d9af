#pragma once

#include "LogEvent.h"

// A receiver of printed log events.
class LogOutput {
public:
    virtual ~LogOutput() = default;
    virtual void output(const OutputEvent& event) = 0;
};
