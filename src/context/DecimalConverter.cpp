#include "DecimalConverter.h"

#include "JsonReader.h"

#include <charconv>

Decimal DecimalConverter::fromJson(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return {};
    case Json::value_t::number_integer:
        return Decimal(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return Decimal::fromInt(Decimal::Int(value.get<std::uint64_t>()));
    case Json::value_t::number_float: {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value.get<double>()).ptr;
        return Decimal::parse(std::string_view(text, std::size_t(end - text)));
    }
    case Json::value_t::string:
        return Decimal::parse(value.get_ref<const std::string&>());
    default:
        return Decimal::parse(JsonReader::dump(value));
    }
}
