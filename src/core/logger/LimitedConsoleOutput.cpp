/*
 * Keeps the newest printed events in a deque and trims from the front once the limit is passed.
 */
#include "LimitedConsoleOutput.h"

LimitedConsoleOutput::LimitedConsoleOutput(int maxItems, double trimRatio)
    : m_maxItems(maxItems)
    , m_trimRatio(trimRatio) {}

void LimitedConsoleOutput::output(const OutputEvent& event) {
    m_items.push_back(event);
    if (m_items.size() <= std::size_t(m_maxItems))
        return;
    // With the defaults 1000 and 0.1, the 1001st event triggers trimming down to 900 entries.
    const double keep = m_maxItems * (1.0 - m_trimRatio);
    while (double(m_items.size()) > keep)
        m_items.pop_front();
}

std::vector<OutputEvent> LimitedConsoleOutput::getCash() const {
    return {m_items.begin(), m_items.end()};
}
