/*
 * Formats exact amounts with the digit steps of ToolsMapper, and rounds totals by a rounding rule.
 */
#include "ToolsMapperDecimal.h"

#include "ToolsMapper.h"

QString ToolsMapperDecimal::twoAfterDot(const Decimal& value) {
    return ToolsMapper::padTwoAfterDot(value.toQString());
}

QString ToolsMapperDecimal::roundPrice_twoAfterDot(const Decimal& value) {
    return ToolsMapper::groupThousands(twoAfterDot(value));
}

QString ToolsMapperDecimal::roundPrice_optionalDot(const Decimal& value) {
    return ToolsMapper::dropZeroFraction(roundPrice_twoAfterDot(value));
}

int ToolsMapperDecimal::decimalPlaces(const Decimal& value) {
    // Example: 3.004 rounds to 3.00, an integer, so 0; 3.1 gives 2.
    return value.round(2).isInteger() ? 0 : 2;
}

Decimal ToolsMapperDecimal::roundByRule(const Decimal& value, RoundingRule rule) {
    switch (rule) {
    case RoundingRule::down:
        // Floor and ceiling, so -2.5 goes down to -3 and up to -2.
        return value.floor();
    case RoundingRule::up:
        return value.ceil();
    case RoundingRule::none:
        break;
    }
    return value;
}
