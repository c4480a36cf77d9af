#pragma once

#include "ToolsMapper.h"

// JSON field converter of optional floating-point numbers given loosely (numbers or texts).
class DoubleNullableStringConverter {
public:
    static std::optional<double> fromJson(const Json& value) { return ToolsMapper::asDoubleNullable(value); }
    static Json toJson(std::optional<double> value) { return value ? Json(*value) : Json(nullptr); }
};
