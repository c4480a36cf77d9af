#pragma once

#include "Decimal.h"
#include "JsonSerializableModel.h"

class JsonValue;

// JSON field converter of exact decimals: numbers or texts in, the canonical text out.
class DecimalConverter {
public:
    // null gives 0, an integer gives itself, anything else is read from its text form (a JSON number
    // through its shortest text, so 0.1 is exactly 0.1). Throws DecimalFormatError for a text that is
    // no decimal, JsonDecodeError for a value of another kind.
    static Decimal fromJson(const JsonValue& value);
    // The canonical text as a JSON string: "12.50" read from the wire is written back as "12.5".
    static Json toJson(const Decimal& value) { return value.toString(); }
};
