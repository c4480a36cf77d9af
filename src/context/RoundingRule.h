#pragma once

#include <QString>
#include <optional>

// How an order total is rounded to whole currency units before it is shown.
enum class RoundingRule { none, down, up };

// "None", "Down", "Up" on the wire (exact case); nothing for any other text.
std::optional<RoundingRule> roundingRuleFromWire(const QString& text);
QString roundingRuleToWire(RoundingRule rule);
