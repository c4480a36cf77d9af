/*
 * Tests the app's texts. AppTranslates uses the build configuration's texts model when a key holds
 * a usable string or a map with a "ru" entry, and falls back to its built-in default otherwise; a
 * wrongly typed value is logged once, when it is loaded. The file also covers the plural forms,
 * the round trip between keys and their names, TranslatorService's tab-separated asset reader, and
 * start-up with no translation asset present.
 */
#include "AppTranslates.h"
#include "DesignTestSupport.h"
#include "Registry.h"
#include "Translate.h"
#include "TranslatorService.h"

#include <QFile>

class TranslationsTest : public DesignTest {};

TEST_F(TranslationsTest, TextsComeFromTheBuildConfigurationThenTheDefault) {
    using Key = AppTranslates::Key;
    EXPECT_EQ(AppTranslates::toString(Key::orderSummaryTotal), "Итого");
    EXPECT_EQ(AppTranslates::toUpperCaseIfDefault(Key::orderSummaryTotal), "ИТОГО");
    struct Case {
        Json value;
        const char* expected;
    };
    // An empty string, a map without a "ru" string, a number and an array all fall back to the
    // default; a plain string or a "ru" entry replaces it.
    const std::vector<Case> cases{
        {"", "Итого"},
        {"Всего", "Всего"},
        {{{"ru", "К оплате"}}, "К оплате"},
        {{{"en", "Total"}}, "Итого"},
        {{{"ru", nullptr}}, "Итого"},
        {5, "Итого"},
        {Json::array({"a"}), "Итого"},
    };
    for (const auto& c : cases) {
        // Each loadTexts replaces the whole configuration, so no case sees the value of the one
        // before it.
        loadTexts({{"orderSummaryTotal", c.value}});
        EXPECT_EQ(AppTranslates::toString(Key::orderSummaryTotal), c.expected) << c.value.dump();
    }
    // A value of the wrong type is a configuration error worth one line when it is set, not a line
    // per lookup and not a failed view.
    EXPECT_TRUE(logContains(
        QStringLiteral("texts_model key[orderSummaryTotal] ignored  ERROR: texts_model.orderSummaryTotal")));
    loadTexts({{"orderSummaryTotal", 5}});
    // Counts the "ignored" lines once the bad value is loaded, so the three full lookups below
    // must add none.
    const qsizetype before = logLines().filter(QStringLiteral("ignored")).size();
    for (int i = 0; i < 3; ++i)
        AppTranslates::all(true);
    EXPECT_EQ(AppTranslates::toString(Key::orderSummaryTotal), "Итого");
    EXPECT_EQ(logLines().filter(QStringLiteral("ignored")).size(), before);

    loadDesign({{"caps", "false"}});
    // With "caps" set to the string "false", the default text comes back without upper-casing.
    EXPECT_EQ(AppTranslates::toUpperCaseIfDefault(Key::orderSummaryTotal), "Итого");
}

TEST_F(TranslationsTest, PointsFollowTheRussianPluralRule) {
    struct Case {
        int count;
        const char* word;
    };
    // 1, 21 and 1001 take the first form; 2 to 4, 22 and 102 take the second; 0, 5 to 20
    // (including 11 to 14) and 111 take the third.
    const std::vector<Case> cases{{0, "Баллов"},  {1, "Балл"},     {2, "Балла"},   {3, "Балла"},
                                  {4, "Балла"},   {5, "Баллов"},   {11, "Баллов"}, {12, "Баллов"},
                                  {14, "Баллов"}, {20, "Баллов"},  {21, "Балл"},   {22, "Балла"},
                                  {102, "Балла"}, {111, "Баллов"}, {1001, "Балл"}};
    for (const auto& c : cases)
        EXPECT_EQ(AppTranslates::pluralBonus(c.count), c.word) << c.count;
    // Of the six forms, 2 gets the third, 32 the fourth, and a negative count the last.
    EXPECT_EQ(AppTranslates::plural(2, "z", "o", "two", "f", "m", "x"), "two");
    EXPECT_EQ(AppTranslates::plural(32, "z", "o", "two", "f", "m", "x"), "f");
    EXPECT_EQ(AppTranslates::plural(-1, "z", "o", "two", "f", "m", "x"), "x");
    loadTexts({{"pluralBonusOne", "очко"}});
    // 31 ends in 1 and takes the overridden first form, so each form is looked up in the texts
    // model before its default is used.
    EXPECT_EQ(AppTranslates::pluralBonus(31), "очко");
}

TEST_F(TranslationsTest, EveryKeyHasANameAndADefault) {
    // The count must also match the number of rows in the shipped asset.
    EXPECT_EQ(AppTranslates::keyCount, 47);
    for (int i = 0; i < AppTranslates::keyCount; ++i) {
        const auto key = AppTranslates::Key(i);
        EXPECT_EQ(AppTranslates::fromName(AppTranslates::name(key)), key);
        EXPECT_FALSE(AppTranslates::defaultText(key).isEmpty());
    }
    // A non-breaking space sits between the last two words of the first part, so the default must
    // keep that exact character.
    EXPECT_EQ(AppTranslates::defaultText(AppTranslates::Key::connectConfirmMessage),
              QStringLiteral("Вы хотите подключить терминал в") + QChar(0xa0) +
                  QStringLiteral("ресторане %s?"));
    EXPECT_EQ(AppTranslates::fromName("nope"), std::nullopt);
}

TEST(TranslatorServiceTest, ReadsTheHeaderColumnsAndRows) {
    // The header's language columns are trimmed, lower-cased, and have the two-character "\n"
    // escape turned into a line break. Then come a row with one column too many; a row with spaces
    // in its key, a CRLF ending and one column too few; a row with no key; a blank line; and a row
    // with undecodable bytes.
    const QByteArray asset = "Ключ\tRU \t En\\nGB\n"
                             "orderTitle\tЗаказ\tOrder\textra\n"
                             " order Total \tИтого\\nвсего\r\n"
                             "\tno key\n"
                             "\n"
                             "broken\t\xff\xfe\n";
    const auto result = TranslatorService::readTranslate(asset);
    EXPECT_EQ(result.languages, (QStringList{"ru", "en\ngb"}));
    // Only the two keyed rows survive: the keyless and blank rows are skipped, and the undecodable
    // one goes to errors.
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].key, "orderTitle");
    EXPECT_EQ(result.rows[0].texts, (QStringList{"Заказ", "Order"}));
    EXPECT_EQ(result.rows[1].key, "orderTotal");
    // Spaces are removed from the key, the escape in the text is expanded, and the missing column
    // reads as empty.
    EXPECT_EQ(result.rows[1].texts, (QStringList{"Итого\nвсего", ""}));
    EXPECT_TRUE(result.errors.startsWith("Неверный формат [broken\t"));
    EXPECT_TRUE(result.errors.endsWith("]\n"));
}

TEST_F(TranslationsTest, TheShippedAssetHasEveryKeyAndAMissingOneDoesNotStopStartUp) {
    QFile shipped(QString::fromLatin1(Translate::defaultAssetPath));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const auto result = TranslatorService::readTranslate(shipped.readAll());
    EXPECT_EQ(result.languages, QStringList{"ru"});
    // There is one row per key, each naming a known key with its default as the "ru" text, so the
    // asset and the defaults cannot drift apart.
    ASSERT_EQ(result.rows.size(), std::size_t(AppTranslates::keyCount));
    for (const auto& row : result.rows) {
        const auto key = AppTranslates::fromName(row.key);
        ASSERT_TRUE(key) << row.key.toStdString();
        EXPECT_EQ(row.texts.front(), AppTranslates::defaultText(*key));
    }
    EXPECT_TRUE(result.errors.isEmpty());

    // No file was written at this path, so init logs the failure instead of stopping, and lookups
    // fall back to the defaults.
    Translate missing(dataDir() + QStringLiteral("/translate.txt"));
    missing.init();
    EXPECT_TRUE(logContains(QStringLiteral("Translation asset not read")));
    EXPECT_EQ(missing.getTranslate(QStringLiteral("orderTitle")), std::nullopt);
    EXPECT_EQ(AppTranslates::toString(AppTranslates::Key::orderTitle), "Заказ");
}
