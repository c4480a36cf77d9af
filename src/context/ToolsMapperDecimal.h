#pragma once

#include "Decimal.h"
#include "RoundingRule.h"

#include <QString>

// Formats and rounds exact amounts: prices, costs, quantities and order totals.
class ToolsMapperDecimal {
public:
    // The canonical text with at least two fraction digits; no digit is dropped: 3 -> "3.00", 0.125 ->
    // "0.125".
    static QString twoAfterDot(const Decimal& value);
    // The same with the integer digits grouped by threes (U+00A0): 1250 -> "1 250.00".
    static QString roundPrice_twoAfterDot(const Decimal& value);
    // The form of every price, cost and quantity on screen: 1250 -> "1 250", 99.5 -> "99.50".
    static QString roundPrice_optionalDot(const Decimal& value);
    // 2 when the value rounded to cents has a non-zero fraction, else 0.
    static int decimalPlaces(const Decimal& value);
    // The value rounded to whole currency units by the rule.
    static Decimal roundByRule(const Decimal& value, RoundingRule rule);
};
