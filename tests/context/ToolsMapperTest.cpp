/*
 * Tests ToolsMapper's reading of hex colours, its loose reading of JSON numbers into an optional
 * double, and its two-decimal formats for doubles. The formats cut rather than round, starting
 * from the shortest decimal text of the double.
 */
#include "ToolsMapper.h"

#include <gtest/gtest.h>
#include <limits>

TEST(ToolsMapper, ReadsColoursWithAndWithoutAlpha) {
    EXPECT_EQ(ToolsMapper::asColor(QStringLiteral("ff0000")), QColor(255, 0, 0, 255));
    EXPECT_EQ(ToolsMapper::asColor(QStringLiteral("#ff0000")), QColor(255, 0, 0, 255));
    // With eight digits the first pair is alpha: 80 gives alpha 128, followed by the colour
    // FF8800.
    EXPECT_EQ(ToolsMapper::asColor(QStringLiteral("#80FF8800")), QColor(255, 136, 0, 128));
    EXPECT_EQ(ToolsMapper::asColor(QStringLiteral("80FF8800")), QColor(255, 136, 0, 128));
    EXPECT_EQ(ToolsMapper::asColor(QStringLiteral("fff")).alpha(), 0); // parsed as it stands
    for (const char* bad : {"#GG0000", "", "#", "zz"})
        EXPECT_THROW(ToolsMapper::asColor(QString::fromLatin1(bad)), std::invalid_argument) << bad;
}

TEST(ToolsMapper, ReadsNumbersLooselyAndNeverThrows) {
    EXPECT_EQ(ToolsMapper::asDoubleNullable(Json(3)), 3.0);
    EXPECT_EQ(ToolsMapper::asDoubleNullable(Json(2.5)), 2.5);
    EXPECT_EQ(ToolsMapper::asDoubleNullable(Json("1 234.5")), 1234.5);
    EXPECT_EQ(ToolsMapper::asDoubleNullable(Json(nullptr)), std::nullopt);
    EXPECT_EQ(ToolsMapper::asDoubleNullable(Json("12,5")), std::nullopt);
    EXPECT_EQ(ToolsMapper::asDoubleNullable(Json("abc")), std::nullopt);
    EXPECT_EQ(ToolsMapper::asDoubleNullable(Json::object()), std::nullopt);
}

TEST(ToolsMapper, CutsPointFiguresToTwoDecimals) {
    struct Case {
        double x;
        const char* twoAfterDot;
        const char* roundPrice_optionalDot;
    };
    // "_" stands for U+00A0.
    const std::vector<Case> cases{
        {5, "5.00", "5"},
        {2.5, "2.50", "2.50"},
        {2.999, "2.99", "2.99"},
        {-1.255, "-1.25", "-1.25"},
        // Cut from the decimal written, not from the binary expansion (0.29 lies just below).
        {0.29, "0.29", "0.29"},
        {1.15, "1.15", "1.15"},
        {2.675, "2.67", "2.67"},
        {0.005, "0.00", "0"},
        {1e21, "1000000000000000000000.00", "1_000_000_000_000_000_000_000"},
        {1500.0, "1500.00", "1_500"},
        {12.5, "12.50", "12.50"},
        {-0.001, "0.00", "0"},
        {-1234567.891, "-1234567.89", "-1_234_567.89"},
        {100000, "100000.00", "100_000"},
    };
    // twoAfterDot cuts extra digits instead of rounding: 2.999 gives 2.99 and -1.255 gives -1.25.
    // -0.001 cuts to 0.00 with no sign, and optionalDot then drops the ".00" to leave 0.
    for (const auto& c : cases) {
        const QString optional =
            QString::fromLatin1(c.roundPrice_optionalDot).replace(QLatin1Char('_'), QChar(0xA0));
        EXPECT_EQ(ToolsMapper::twoAfterDot(c.x), QString::fromLatin1(c.twoAfterDot)) << c.x;
        EXPECT_EQ(ToolsMapper::roundPrice_optionalDot(c.x), optional) << c.x;
    }
    // The grouped form keeps both decimals even where the optional form would drop them.
    EXPECT_EQ(ToolsMapper::roundPrice_twoAfterDot(1500.5), QStringLiteral("1\u00A0500.50"));
    // Infinity and NaN both format as zero instead of failing.
    for (const double notFinite :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(ToolsMapper::twoAfterDot(notFinite), QStringLiteral("0.00"));
}
