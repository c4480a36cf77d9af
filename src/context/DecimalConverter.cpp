/*
 * Turns a JSON value of any numeric or text kind into an exact Decimal, picking the route from the
 * parsed element type.
 */
#include "DecimalConverter.h"

#include "JsonText.h"

#include <charconv>

Decimal DecimalConverter::fromJson(const JsonValue& value) {
    using simdjson::dom::element_type;
    switch (value.type()) {
    case element_type::NULL_VALUE:
        return {};
    case element_type::INT64:
        return Decimal(value.integer());
    case element_type::UINT64:
        // Values above the int64 range go through Int and stay exact.
        return Decimal::fromInt(Decimal::Int(value.element().get_uint64().value_unsafe()));
    case element_type::DOUBLE: {
        char text[32];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, which fits in 32 characters.
        const auto end = std::to_chars(text, text + sizeof text, value.number()).ptr;
        return Decimal::parse(std::string_view(text, std::size_t(end - text)));
    }
    case element_type::STRING:
        return Decimal::parse(value.textView());
    default:
        // Booleans, arrays and objects fail here.
        value.fail("a decimal");
    }
}
