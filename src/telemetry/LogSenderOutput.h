#pragma once

#include "LogOutput.h"

// The logger output that hands every log event to ServiceLogSender (looked up in the registry, so
// that the output can be attached before the sender exists).
class LogSenderOutput : public LogOutput {
public:
    void output(const OutputEvent& event) override;
};
