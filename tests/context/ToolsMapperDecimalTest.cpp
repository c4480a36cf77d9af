/*
 * Tests the decimal formatting and rounding helpers and two JSON converters against case tables.
 * The twoAfterDot formats pad to two places but never drop further digits. The roundPrice formats
 * group thousands with a no-break space, and the optionalDot form drops ".00" from whole amounts.
 * DecimalConverter reads null, JSON numbers and numeric strings into a Decimal and writes its
 * canonical text. DoubleNullableStringConverter reads loosely and yields nullopt for what it
 * cannot read.
 */
#include "ToolsMapperDecimal.h"

#include "DecimalConverter.h"
#include "DoubleNullableStringConverter.h"
#include "JsonText.h"

#include <gtest/gtest.h>

namespace {
// Test texts write the group separator as "_".
QString nbsp(const char* text) {
    // Turns each "_" into U+00A0, the no-break space the formatters use between digit groups.
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x00A0));
}
} // namespace

TEST(ToolsMapperDecimal, FormatsAmounts) {
    struct Case {
        const char* value;
        const char* twoAfterDot;
        const char* roundPrice_twoAfterDot;
        const char* roundPrice_optionalDot;
        int decimalPlaces;
    };
    // decimalPlaces is 0 when the value rounded to cents is whole, and 2 otherwise. For example,
    // 1249.999 rounds to 1250.00 and gives 0, 10.004 rounds to 10.00 and gives 0, while 10.005
    // rounds up to 10.01 and gives 2.
    const std::vector<Case> cases{
        {"3", "3.00", "3.00", "3", 0},
        {"12.5", "12.50", "12.50", "12.50", 2},
        {"99.99", "99.99", "99.99", "99.99", 2},
        {"0.125", "0.125", "0.125", "0.125", 2},
        {"0", "0.00", "0.00", "0", 0},
        {"0.5", "0.50", "0.50", "0.50", 2},
        {"999", "999.00", "999.00", "999", 0},
        {"1000", "1000.00", "1_000.00", "1_000", 0},
        {"1250", "1250.00", "1_250.00", "1_250", 0},
        {"1234.5", "1234.50", "1_234.50", "1_234.50", 2},
        {"1234.05", "1234.05", "1_234.05", "1_234.05", 2},
        {"1234567.8", "1234567.80", "1_234_567.80", "1_234_567.80", 2},
        {"1249.999", "1249.999", "1_249.999", "1_249.999", 0},
        {"0.01", "0.01", "0.01", "0.01", 2},
        {"10.004", "10.004", "10.004", "10.004", 0},
        {"10.005", "10.005", "10.005", "10.005", 2},
        {"-5", "-5.00", "-5.00", "-5", 0},
        {"-999.5", "-999.50", "-999.50", "-999.50", 2},
        {"-1234567", "-1234567.00", "-1_234_567.00", "-1_234_567", 0},
    };
    for (const auto& c : cases) {
        const Decimal value = Decimal::parse(c.value);
        EXPECT_EQ(ToolsMapperDecimal::twoAfterDot(value), QString::fromLatin1(c.twoAfterDot)) << c.value;
        EXPECT_EQ(ToolsMapperDecimal::roundPrice_twoAfterDot(value), nbsp(c.roundPrice_twoAfterDot))
            << c.value;
        EXPECT_EQ(ToolsMapperDecimal::roundPrice_optionalDot(value), nbsp(c.roundPrice_optionalDot))
            << c.value;
        EXPECT_EQ(ToolsMapperDecimal::decimalPlaces(value), c.decimalPlaces) << c.value;
    }
}

TEST(ToolsMapperDecimal, RoundsTotalsByTheContextsRule) {
    struct Case {
        const char* value;
        RoundingRule rule;
        const char* rounded;
    };
    // down rounds toward minus infinity (-99.1 becomes -100), and up rounds toward plus infinity
    // (-99.9 becomes -99). Whole values pass through every rule unchanged.
    const std::vector<Case> cases{
        {"99.99", RoundingRule::none, "99.99"}, {"99.99", RoundingRule::down, "99"},
        {"99.99", RoundingRule::up, "100"},     {"99.9", RoundingRule::down, "99"},
        {"-99.1", RoundingRule::down, "-100"},  {"99.1", RoundingRule::up, "100"},
        {"-99.9", RoundingRule::up, "-99"},     {"250", RoundingRule::down, "250"},
        {"250", RoundingRule::up, "250"},       {"250", RoundingRule::none, "250"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolsMapperDecimal::roundByRule(Decimal::parse(c.value), c.rule).toString(), c.rounded)
            << c.value;
}

TEST(DecimalConverter, ReadsNumbersAndTextsAndWritesTheCanonicalText) {
    const auto read = [](const char* json) {
        const JsonText text(json);
        return DecimalConverter::fromJson(text.root());
    };
    // null reads as 0, and integers keep every digit even past 64 bits. Exponents are written out
    // in full, trailing zeros of a quoted number are dropped, and toJson writes the same canonical
    // text as a JSON string.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"null", "0"},
        {"99", "99"},
        {"-7", "-7"},
        {"18446744073709551615", "18446744073709551615"},
        {"0.1", "0.1"}, // through the number's shortest text, not its binary value
        {"99.9", "99.9"},
        {"1e21", "1000000000000000000000"},
        {"1.5e-7", "0.00000015"},
        {R"("99.90")", "99.9"},
        {R"("1e2")", "100"},
    };
    for (const auto& [json, value] : cases) {
        EXPECT_EQ(read(json).toString(), value) << json;
        EXPECT_EQ(DecimalConverter::toJson(read(json)), Json(value)) << json;
    }
    // Text that is no number throws DecimalFormatError, while a JSON value of the wrong kind
    // throws JsonDecodeError.
    for (const char* bad : {R"("abc")", R"("")"})
        EXPECT_THROW(read(bad), DecimalFormatError) << bad;
    for (const char* bad : {"true", "[]", "{}"})
        EXPECT_THROW(read(bad), JsonDecodeError) << bad;
}

TEST(DoubleNullableStringConverter, ReadsLooselyAndWritesUnchanged) {
    // A space between digit groups is accepted, but a comma as the decimal mark yields nullopt.
    // toJson writes a number, or null for nullopt.
    EXPECT_EQ(DoubleNullableStringConverter::fromJson(Json("1 234.5")), 1234.5);
    EXPECT_EQ(DoubleNullableStringConverter::fromJson(Json("12,5")), std::nullopt);
    EXPECT_EQ(DoubleNullableStringConverter::toJson(2.5), Json(2.5));
    EXPECT_EQ(DoubleNullableStringConverter::toJson(std::nullopt), Json(nullptr));
}
