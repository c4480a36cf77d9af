#pragma once

#include "LogOutput.h"

#include <deque>
#include <vector>

// The in-memory ring the log viewer reads: grows to maxItems + 1 entries, then drops the oldest
// down to maxItems * (1 - trimRatio), so that trimming runs rarely.
class LimitedConsoleOutput : public LogOutput {
public:
    explicit LimitedConsoleOutput(int maxItems = 1000, double trimRatio = 0.1);

    void output(const OutputEvent& event) override;
    // A copy of the ring, oldest first.
    std::vector<OutputEvent> getCash() const;
    std::size_t size() const { return m_items.size(); }

private:
    std::deque<OutputEvent> m_items;
    int m_maxItems;
    double m_trimRatio;
};
