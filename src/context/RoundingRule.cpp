/*
 * Converts rounding rules to and from their wire names through one table searched in both
 * directions.
 */
#include "RoundingRule.h"

namespace {
struct WireName {
    RoundingRule rule;
    const char* name;
};
constexpr WireName wireNames[] = {
    {RoundingRule::none, "None"},
    {RoundingRule::down, "Down"},
    {RoundingRule::up, "Up"},
};
} // namespace

std::optional<RoundingRule> roundingRuleFromWire(const QString& text) {
    for (const auto& [rule, name] : wireNames)
        if (text == QLatin1String(name))
            return rule;
    // Any text not in the table, another letter case included, gives nothing.
    return std::nullopt;
}

QString roundingRuleToWire(RoundingRule rule) {
    for (const auto& [known, name] : wireNames)
        if (known == rule)
            return QString::fromLatin1(name);
    // A rule without a table row gives an empty string.
    return {};
}
