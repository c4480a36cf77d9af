#pragma once

#include "Decimal.h"
#include "JsonSerializableModel.h"

#include <QColor>
#include <QString>
#include <optional>

// Formats binary floating-point figures (loyalty points) and reads colours and numbers from
// loosely typed configuration values. Also holds the text steps shared with ToolsMapperDecimal.
class ToolsMapper {
public:
    // The decimal a binary figure was written as: its shortest text that reads back as the same
    // double, so 0.29 stays 0.29 (its binary expansion lies just below). Zero when not finite.
    static Decimal exact(double x);
    // exact(x) cut toward zero to two decimals: 0.29 -> 0.29, 2.675 -> 2.67, -1.255 -> -1.25.
    static Decimal cutToCents(double x);
    // cutToCents(x) with at least two fraction digits: 5 -> "5.00", 2.999 -> "2.99", -1.255 -> "-1.25".
    static QString twoAfterDot(double x);
    // The same, with the integer digits grouped by threes (U+00A0): 1500.5 -> "1 500.50".
    static QString roundPrice_twoAfterDot(double x);
    // The same, without a zero fraction: 1500 -> "1 500", 12.5 -> "12.50".
    static QString roundPrice_optionalDot(double x);

    // "#RRGGBB", "RRGGBB", "#AARRGGBB" or "AARRGGBB"; throws std::invalid_argument when not hexadecimal.
    static QColor asColor(const QString& text);
    // A number, or a text read as one with its blanks removed; null for anything else. Never throws.
    static std::optional<double> asDoubleNullable(const Json& value);

    // A number's plain text padded to at least two fraction digits: "3" -> "3.00", "12.5" -> "12.50".
    static QString padTwoAfterDot(const QString& plain);
    // Puts U+00A0 between groups of three integer digits of a padded text; a sign stays in front.
    static QString groupThousands(const QString& padded);
    // A grouped text without its fraction when that is all zeros.
    static QString dropZeroFraction(const QString& grouped);
};
