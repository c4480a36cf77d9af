/*
 * Checks three steps of the rich-text pipeline. Promotion::getNameTextItems splits a promotion
 * name into typed runs from its markers. ToolsRichText::prepareDishName keeps prices in dish names
 * together, and ToolsRichText::buildSpans turns runs into formatted spans whose colour, case and
 * tap target depend on the run type. Runs are compared through their toString text so a mismatch
 * prints both lists readably.
 */
#include "Promotion.h"
#include "ToolsRichText.h"

#include <gtest/gtest.h>

namespace {
using T = TextItemType;

// maxLines 0 means no line limit, as the cases below show.
QList<TextItem> nameItems(const QString& name, int maxLines = 0) {
    Promotion promotion;
    promotion.name = name;
    return promotion.getNameTextItems(maxLines);
}

QList<TextItem> items(std::initializer_list<std::pair<const char*, TextItemType>> runs) {
    QList<TextItem> list;
    for (const auto& [text, type] : runs)
        list.append(TextItem{QString::fromUtf8(text), type, {}});
    return list;
}

QString describe(const QList<TextItem>& list) {
    QStringList texts;
    for (const TextItem& item : list)
        texts.append(item.toString());
    return texts.join(QLatin1Char(' '));
}
} // namespace

// A code pair becomes a promocode run, and a space right after it gets a line break appended.
// Leading spaces are trimmed, and an empty code pair vanishes. Literal \n, /n and real newlines
// all become line breaks, and @TYPE@ pairs match case-insensitively. Markers inside a promocode
// stay literal. With several !hide! pairs, everything from the first marker to the last is
// removed, so only "АГ" is left. A lone marker or an empty pair stays plain text.
TEST(RichText, PromotionNamesBecomeStyledRuns) {
    struct Case {
        const char* name;
        int maxLines;
        QList<TextItem> expected;
    };
    const std::vector<Case> cases{
        {"!code!LETO24!code! Скидка 15%", 0, items({{"LETO24", T::promocode}, {" \nСкидка 15%", T::text}})},
        {"  Скидка!code!!code! 10%", 0, items({{"Скидка 10%", T::text}})},
        {"Первая\\nвторая/nтретья", 0, items({{"Первая\nвторая\nтретья", T::text}})},
        {"Первая\\nвторая\\nтретья", 2, items({{"Первая\nвторая", T::text}})},
        {"Первая\nвторая\nтретья", 0, items({{"Первая\nвторая\nтретья", T::text}})},
        {"Скидка @GENERAL@15%@GENERAL@ на всё", 0,
         items({{"Скидка ", T::text}, {"15%", T::general}, {" на всё", T::text}})},
        {"Только @green@по будням@GrEeN@", 0, items({{"Только ", T::text}, {"по будням", T::green}})},
        {"Код !code!A@HINT@B@HINT@C!code!", 0, items({{"Код ", T::text}, {"A@HINT@B@HINT@C", T::promocode}})},
        {"Акция !hide!секрет!hide!дня", 0, items({{"Акция дня", T::text}})},
        {"А!hide!1!hide!Б\\nВ!hide!2!hide!Г", 0, items({{"АГ", T::text}})},
        {"Цена @ERROR@", 0, items({{"Цена @ERROR@", T::text}})},
        {"@SUCCESS@@SUCCESS@", 0, items({{"@SUCCESS@@SUCCESS@", T::text}})},
        {"@GENERAL_V2@Всё@GENERAL_V2@", 0, items({{"Всё", T::generalV2}})},
        {"a@PLAIN_1@b@PLAIN_1@c@SECONDARY_V2@d@SECONDARY_V2@", 0,
         items({{"a", T::text}, {"b", T::plain_1}, {"c", T::text}, {"d", T::secondaryV2}})},
        {"!code!X!code!Y без пробела", 0, items({{"X", T::promocode}, {"Y без пробела", T::text}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(nameItems(QString::fromUtf8(c.name), c.maxLines)), describe(c.expected)) << c.name;
}

TEST(RichText, MaxLinesCutsBeforeHiddenPartsGo) {
    // The hidden part spans the cut, so its closing marker is gone and nothing is hidden.
    EXPECT_EQ(describe(nameItems(QStringLiteral("a!hide!b\\nc\\nd!hide!e"), 2)),
              describe(items({{"a!hide!b\nc", T::text}})));
    // With no limit the closing marker survives, so the whole hidden part goes, line breaks
    // included.
    EXPECT_EQ(describe(nameItems(QStringLiteral("a!hide!b\\nc\\nd!hide!e"), 0)),
              describe(items({{"ae", T::text}})));
}

TEST(RichText, TextItemsPrintTheirFields) {
    EXPECT_EQ((TextItem{QStringLiteral("LETO24"), T::promocode, {}}).toString(),
              QStringLiteral("TextItem(text[LETO24] type[TextItemType.promocode] args[])"));
    EXPECT_EQ(TextItemTypes::toString(T::generalV2), QStringLiteral("TextItemType.generalV2"));
    // colors starts at plain_1 and ends at hint.
    EXPECT_EQ(TextItemTypes::colors.front(), T::plain_1);
    EXPECT_EQ(TextItemTypes::colors.back(), T::hint);
}

TEST(RichText, DishNamePricesKeepTogether) {
    // Spaces inside a price and before the ₽ sign become non-breaking, so "1 250 ₽" cannot wrap.
    // Spaces between words, and between "2" and "шт", stay ordinary. "250₽" has no space to
    // change.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"Лимонад 1 250 ₽", "Лимонад 1\u00A0250\u00A0₽"},
        {"Морс 90 ₽", "Морс 90\u00A0₽"},
        {"Набор 2 шт 500 ₽", "Набор 2 шт 500\u00A0₽"},
        {"Сет 12 300 ₽ и 40 ₽", "Сет 12\u00A0300\u00A0₽ и 40\u00A0₽"},
        {"Борщ", "Борщ"},
        {"Цена 250₽", "Цена 250₽"},
    };
    for (const auto& [name, prepared] : cases)
        EXPECT_EQ(ToolsRichText::prepareDishName(QString::fromUtf8(name)), QString::fromUtf8(prepared))
            << name;
}

TEST(RichText, SpansTakeTheirColourFromTheItemType) {
    const QColor base(0x10, 0x10, 0x10);
    const QColor general(0xFF, 0x1E, 0x1E);
    QTextCharFormat style;
    style.setFontPointSize(60);
    style.setForeground(base);
    const QList<TextItem> runs{
        {QStringLiteral("Скидка "), T::text, {}},
        {QStringLiteral("leto24"), T::promocode, {}},
        {QStringLiteral("важно"), T::accent, {}},
        {QStringLiteral("15%"), T::general, {}},
        {QStringLiteral("сайт"), T::url, QStringLiteral("https://example.org")},
        {QStringLiteral("почта"), T::email, QStringLiteral("hi@example.org")},
    };
    // With upper-casing on, every span's text is upper-cased and keeps the style's 60-point size.
    // Plain text and general runs take the base colour, while promocode, accent, url and email
    // take the colour passed in. Only url and email spans are tappable, and an email target gets a
    // mailto: prefix.
    const QList<TextSpan> spans = ToolsRichText::buildSpans(runs, style, true, general);
    ASSERT_EQ(spans.size(), runs.size());
    const std::vector<QColor> colours{base, general, general, base, general, general};
    for (qsizetype i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(runs[i].toString().toStdString());
        EXPECT_EQ(spans[i].text, runs[i].text.toUpper());
        EXPECT_EQ(spans[i].format.foreground().color(), colours[std::size_t(i)]);
        EXPECT_EQ(spans[i].format.fontPointSize(), 60);
        EXPECT_EQ(spans[i].isTappable(), runs[i].type == T::url || runs[i].type == T::email);
    }
    EXPECT_EQ(spans[4].target(), QStringLiteral("https://example.org"));
    EXPECT_EQ(spans[5].target(), QStringLiteral("mailto:hi@example.org"));
}

TEST(RichText, SpansOfAStyleWithoutColourAreWhiteAndKeepTheirCase) {
    // A style with no foreground makes every type white, hint included. Passing false keeps the
    // original case.
    const QList<TextSpan> spans = ToolsRichText::buildSpans(
        {{QStringLiteral("Суп"), T::text, {}}, {QStringLiteral("дня"), T::hint, {}}}, QTextCharFormat(),
        false, Qt::red);
    ASSERT_EQ(spans.size(), 2);
    for (const TextSpan& span : spans)
        EXPECT_EQ(span.format.foreground().color(), QColor(Qt::white));
    EXPECT_EQ(spans[0].text, QStringLiteral("Суп"));
}
