#include "ToolsMapper.h"

#include <gtest/gtest.h>

TEST(ToolsMapper, ReadsColoursWithAndWithoutAlpha) {
    EXPECT_EQ(ToolsMapper::asColor(QStringLiteral("ff0000")), QColor(255, 0, 0, 255));
    EXPECT_EQ(ToolsMapper::asColor(QStringLiteral("#ff0000")), QColor(255, 0, 0, 255));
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
