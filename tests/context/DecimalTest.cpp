/*
 * Checks Decimal's text parsing, canonical printing, exact arithmetic, value comparison, rounding
 * modes and conversion to double. Parsing accepts an optional sign, digits with an optional point,
 * and an optional exponent. Printing drops leading zeros, trailing zeros and a plus sign. Any
 * other text throws DecimalFormatError quoting the input.
 */
#include "Decimal.h"

#include <gtest/gtest.h>

namespace {
Decimal d(const char* text) {
    return Decimal::parse(text);
}
} // namespace

TEST(Decimal, AcceptedTextsReadExactlyAndPrintCanonically) {
    // "000120.0100" prints as "120.01", "-.5e1" as "-5", and a zero with a huge exponent is still
    // "0". A 22-digit value survives unchanged, so no double sits in between.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"12.5", "12.5"},
        {"12.50", "12.5"},
        {"100", "100"},
        {"0.125", "0.125"},
        {"-3.25", "-3.25"},
        {"+7", "7"},
        {"0.05", "0.05"},
        {".5", "0.5"},
        {"5.", "5"},
        {"-0", "0"},
        {"000120.0100", "120.01"},
        {"1e3", "1000"},
        {"1.5E-3", "0.0015"},
        {"25e+1", "250"},
        {"-.5e1", "-5"},
        {"0e999999999999", "0"},
        {"99999999999999999999.99", "99999999999999999999.99"},
    };
    for (const auto& [input, canonical] : cases)
        EXPECT_EQ(d(input).toString(), canonical) << input;
    // The smallest double's shortest text still reads (JSON numbers go through it).
    EXPECT_EQ(d("4.9406564584124654e-324").scale(), 340);
}

TEST(Decimal, AnythingElseIsAFormatErrorQuotingTheInput) {
    // Whitespace, commas, hex, NaN, Infinity, a dangling exponent and exponents out of range are
    // all refused with the same message form.
    for (const char* bad : {"", "+", "-", ".", "abc", "12,5", "1 000", "1e", "1e+", "e5", "--1", "1.2.3",
                            "0x10", " 1", "1 ", "NaN", "Infinity", "1e-5000", "1e5000"}) {
        try {
            Decimal::parse(bad);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const DecimalFormatError& error) {
            EXPECT_EQ(std::string(error.what()), "not a decimal number: \"" + std::string(bad) + "\"");
        }
    }
    // The digit limit is Decimal::maxDigits, checked one past it and exactly at it.
    EXPECT_THROW(Decimal::parse(std::string(Decimal::maxDigits + 1, '7')), DecimalFormatError);
    EXPECT_NO_THROW(Decimal::parse(std::string(Decimal::maxDigits, '7')));
}

TEST(Decimal, ArithmeticIsExact) {
    // 0.1 + 0.2 equals 0.3 exactly, unlike with doubles. Results print without trailing zeros, and
    // a 31-digit sum carries into the units without loss.
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
    EXPECT_EQ((d("0.5") + d("0.5")).toString(), "1");
    EXPECT_EQ((d("10") - d("0.01")).toString(), "9.99");
    EXPECT_EQ((d("0.01") - d("10")).toString(), "-9.99");
    EXPECT_EQ((d("189.99") * Decimal(3)).toString(), "569.97");
    EXPECT_EQ((d("0.125") * d("2400")).toString(), "300");
    EXPECT_EQ((d("-1.5") * d("-1.5")).toString(), "2.25");
    EXPECT_EQ((d("123456789012345678901234567890.5") + d("0.5")).toString(),
              "123456789012345678901234567891");
    EXPECT_EQ(Decimal(), Decimal(0));
}

TEST(Decimal, ComparesByValue) {
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_LT(d("0.99"), d("1"));
    EXPECT_GT(d("-0.5"), d("-1"));
    EXPECT_LT(d("-100"), d("0.001"));
    EXPECT_TRUE(d("2.000") == Decimal(2));
}

// truncate goes toward zero, floor goes down and ceil goes up. round(2) rounds halves away from
// zero, so 10.005 gives 10.01 and -10.005 gives -10.01, and 1249.999 carries to 1250.
TEST(Decimal, RoundsTruncatesFloorsAndCeils) {
    struct Case {
        const char* value;
        const char* truncated;
        const char* floor;
        const char* ceil;
        const char* twoDigits;
    };
    const std::vector<Case> cases{
        {"99.9", "99", "99", "100", "99.9"},
        {"-99.1", "-99", "-100", "-99", "-99.1"},
        {"99.99", "99", "99", "100", "99.99"},
        {"10.005", "10", "10", "11", "10.01"},
        {"10.004", "10", "10", "11", "10"},
        {"-10.005", "-10", "-11", "-10", "-10.01"},
        {"1249.999", "1249", "1249", "1250", "1250"},
        {"42", "42", "42", "42", "42"},
        {"-0.4", "0", "-1", "0", "-0.4"},
        {"0.995", "0", "0", "1", "1"},
    };
    for (const auto& c : cases) {
        const Decimal value = d(c.value);
        EXPECT_EQ(value.truncate().toString(), c.truncated) << c.value;
        EXPECT_EQ(value.floor().toString(), c.floor) << c.value;
        EXPECT_EQ(value.ceil().toString(), c.ceil) << c.value;
        EXPECT_EQ(value.round(2).toString(), c.twoDigits) << c.value;
    }
    // At zero places the halves also go away from zero: 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(d("2.5").round(0).toString(), "3");
    EXPECT_EQ(d("-2.5").round(0).toString(), "-3");
}

TEST(Decimal, ConvertsToTheNearestDouble) {
    EXPECT_EQ(d("0.1").toDouble(), 0.1);
    EXPECT_EQ(d("-1234.5").toDouble(), -1234.5);
    // Magnitudes outside the double range saturate: 1e400 becomes infinity and -1e-400 becomes
    // zero.
    EXPECT_EQ(d("1e400").toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(d("-1e-400").toDouble(), 0.0);
}
