#pragma once

#include "JsonSerializableModel.h"

#include <QColor>
#include <QString>
#include <optional>

// Formats binary floating-point figures (loyalty points) and reads colours and numbers from
// loosely typed configuration values.
class ToolsMapper {
public:
    // "#RRGGBB", "RRGGBB", "#AARRGGBB" or "AARRGGBB"; throws std::invalid_argument when not hexadecimal.
    static QColor asColor(const QString& text);
    // A number, or a text read as one with its blanks removed; null for anything else. Never throws.
    static std::optional<double> asDoubleNullable(const Json& value);
};
