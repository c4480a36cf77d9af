/*
 * Tests how a promotion name is laid out and sized. RichTextLayout is checked for its whole-number
 * font size search, line fitting and cutting, one box per line for a run, and tap targets near
 * link runs. WidgetPromoNameState is checked for its starting size in each preset, its drawn text
 * and its highlight boxes. plainLayout builds a single-span layout, and nameState sets size, line
 * limit and then name on a fresh state.
 */
#include "FontsLoader.h"
#include "RichTextLayout.h"
#include "ServiceHalvexDesign.h"
#include "ToolsRichText.h"
#include "UiTestSupport.h"
#include "WidgetPromoNameState.h"

#include <QFontInfo>

namespace {
// The text is one span in one font, left aligned, with the line limit and line height passed
// through.
RichTextLayout plainLayout(const QString& text, int maxLines, double lineHeight = 0) {
    QTextCharFormat format;
    QFont font(QStringLiteral("Roboto"));
    format.setFont(font);
    return RichTextLayout({TextSpan{text, format}}, {maxLines, Qt::AlignLeft, lineHeight});
}
} // namespace

class PromoNameTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        FontsLoader::installFallbacks();
    }

    // The name state of a box of `size`, as the view sets it up.
    std::unique_ptr<WidgetPromoNameState> nameState(const QString& name, int maxLines, QSizeF size) {
        auto state = std::make_unique<WidgetPromoNameState>();
        state->setSize(size);
        state->setMaxLines(maxLines);
        state->setName(name);
        return state;
    }
};

// fitFontSize takes a predicate that tells whether a candidate size fits. Each case's predicate
// accepts every size up to largestFitting.
TEST_F(PromoNameTest, TheSearchTakesTheLargestWholeSizeThatFitsOrHalfTheBase) {
    struct Case {
        double base;
        double scale;
        double largestFitting; // every size up to it fits
        double expected;
    };
    // With base 61 the search floor is floor(61 / 2) = 30. With base 57.5 the whole sizes reach
    // ceil(57.5) = 58, and 57 is the largest that fits.
    const std::vector<Case> cases{
        {60, 1, 1000, 60}, // fits at the base size
        {60, 1, 37, 37},   // shrinks
        {60, 1, 0, 30},    // nothing fits: half the base size
        {61, 1, 45, 45},   // odd base: the search starts at floor(61/2)
        {60, 1.5, 48, 48}, // the scale factor multiplies each candidate: 32 × 1.5 = 48
        {57.5, 1, 57, 57}, // fractional base: the whole sizes up to ceil(57.5)
    };
    for (const Case& c : cases) {
        std::vector<double> tried;
        // Each candidate tried is recorded, so the test can check that none falls below the floor.
        const double size = RichTextLayout::fitFontSize(c.base, c.scale, [&](double candidate) {
            tried.push_back(candidate);
            return candidate <= c.largestFitting;
        });
        EXPECT_DOUBLE_EQ(size, c.expected) << c.base << " " << c.largestFitting;
        // No candidate lies under half the base times the scale: for base 60 and scale 1.5 that is
        // 45.
        for (double candidate : tried)
            EXPECT_GE(candidate, std::floor(c.base / 2) * c.scale);
    }
}

TEST_F(PromoNameTest, ANameFitsAtItsBaseSizeShrinksOrIsCutAtHalfSize) {
    const QSizeF box(300, 200);
    RichTextLayout fitting = plainLayout(QStringLiteral("Скидка"), 3);
    // One short word fits at its base 40, on one line.
    EXPECT_DOUBLE_EQ(fitting.fit(box, 40), 40);
    EXPECT_EQ(fitting.lineCount(), 1);

    RichTextLayout shrinking = plainLayout(QStringLiteral("Третья пицца в подарок по будням"), 3);
    const double shrunk = shrinking.fit(box, 60);
    EXPECT_LT(shrunk, 60);
    EXPECT_GT(shrunk, 30);
    EXPECT_TRUE(shrinking.fits(box));
    // One size up would not fit.
    shrinking.layOut(shrunk + 1, box.width());
    EXPECT_FALSE(shrinking.fits(box));

    RichTextLayout cut = plainLayout(
        QStringLiteral("Очень длинное название акции которое не помещается даже вдвое меньшим шрифтом никак"),
        2);
    // In 200 × 80 with two lines the name cannot fit even at 20, so it stays at half of 40. Its
    // extra lines are cut to two visible lines, at most 2 × 20 × 1.5 = 60 high.
    EXPECT_DOUBLE_EQ(cut.fit(QSizeF(200, 80), 40), 20);
    EXPECT_GT(cut.lineCount(), 2);
    EXPECT_EQ(cut.visibleLineCount(), 2);
    EXPECT_LE(cut.size().height(), 2 * 20 * 1.5);
}

TEST_F(PromoNameTest, AWordWiderThanTheBoxDoesNotFit) {
    RichTextLayout layout = plainLayout(QStringLiteral("Сверхпредложение"), 3);
    // The box is 1000 high, so only the single word, wider than 100 at size 40, can make it fail.
    layout.layOut(40, 100);
    EXPECT_FALSE(layout.fits(QSizeF(100, 1000)));
}

TEST_F(PromoNameTest, ARunThatWrapsGetsOneBoxPerLine) {
    RichTextLayout layout = plainLayout(QStringLiteral("Только сегодня по будням скидка"), 3, 1.0);
    layout.layOut(20, 150);
    ASSERT_GE(layout.lineCount(), 2);
    // The search text is upper case because the layout upper-cases what it draws. The run starts
    // after the first word and wraps once, so it gets one box on each of two lines.
    const QList<QRectF> boxes = layout.lineBoxesOf(QStringLiteral("СЕГОДНЯ ПО БУДНЯМ"));
    ASSERT_EQ(boxes.size(), 2);
    // Line boxes of the fixed line height, one under the other, inside the line width.
    EXPECT_DOUBLE_EQ(boxes[0].top(), 0);
    EXPECT_DOUBLE_EQ(boxes[0].height(), 20);
    EXPECT_DOUBLE_EQ(boxes[1].top(), 20);
    EXPECT_DOUBLE_EQ(boxes[1].left(), 0);
    EXPECT_GT(boxes[0].left(), 0);
    EXPECT_LE(boxes[0].right(), 150);
    EXPECT_TRUE(layout.lineBoxesOf(QStringLiteral("нет такого")).isEmpty());
}

TEST_F(PromoNameTest, LinkRunsAnswerTapsNearThem) {
    QTextCharFormat style;
    // The second item is an email link run, and its target becomes a mailto link to its address.
    const QList<TextSpan> spans = ToolsRichText::buildSpans(
        {{QStringLiteral("Пишите: "), TextItemType::text, {}},
         {QStringLiteral("почта"), TextItemType::email, QStringLiteral("hi@example.org")}},
        style, false, Qt::red);
    RichTextLayout layout(spans, {2, Qt::AlignLeft, 0});
    layout.layOut(20, 400);
    const QRectF box = layout.lineBoxesOf(QStringLiteral("почта")).first();
    // With a reach of 18, a tap 17 past the run's right edge still hits it and one 30 past misses.
    // A tap at x = 1, on the plain text, hits nothing.
    EXPECT_EQ(layout.targetAt(box.center(), 18), QStringLiteral("mailto:hi@example.org"));
    EXPECT_EQ(layout.targetAt(box.topRight() + QPointF(17, 0), 18), QStringLiteral("mailto:hi@example.org"));
    EXPECT_TRUE(layout.targetAt(box.topRight() + QPointF(30, 0), 18).isEmpty());
    EXPECT_TRUE(layout.targetAt(QPointF(1, box.center().y()), 18).isEmpty());
}

TEST_F(PromoNameTest, TheModernPresetStartsALongNameTwoSmaller) {
    usePreset(QStringLiteral("modern"));
    const QSizeF roomy(2000, 1000);
    // In modern, "Скидка 15" starts at 58 while "Скидка 8" keeps 60, both in a box large enough
    // that no shrinking happens. Basic starts at 60 and classic at 70.
    EXPECT_DOUBLE_EQ(nameState(QStringLiteral("Скидка 8"), 2, roomy)->fontSize(), 60);
    EXPECT_DOUBLE_EQ(nameState(QStringLiteral("Скидка 15"), 2, roomy)->fontSize(), 58);
    usePreset(QStringLiteral("basic"));
    EXPECT_DOUBLE_EQ(nameState(QStringLiteral("Скидка 15"), 3, roomy)->fontSize(), 60);
    usePreset(QStringLiteral("classic"));
    EXPECT_DOUBLE_EQ(nameState(QStringLiteral("Скидка 15"), 3, roomy)->fontSize(), 70);
}

TEST_F(PromoNameTest, ColourRunsGetTheirPresetsHighlightBehindEachLine) {
    usePreset(QStringLiteral("basic"), QStringLiteral("light"));
    auto state = nameState(QStringLiteral("!code!LETO24!code! Скидка @GENERAL@на летнее меню@GENERAL@"), 3,
                           QSizeF(300, 400));
    // The promo code stands on its own line ahead of the upper-cased words.
    EXPECT_TRUE(state->text().startsWith(QStringLiteral("LETO24 \nСКИДКА")));
    const QVariantList highlights = state->highlights();
    ASSERT_GE(highlights.size(), 1);
    const QColor general = design().basic()->colorGeneralFF1E1E();
    // Lines of the style's height (5/6 of the size). The tests have no designed font file: the free
    // fallback draws the name, so each box covers its whole line, where the designed family's box
    // would start 11 below the line top and be 18 shorter.
    ASSERT_NE(QFontInfo(QFont(QStringLiteral("Pragmatica"))).family(), QStringLiteral("Pragmatica"));
    // Each highlight box is 5/6 of the font size high, and its top lies on a whole multiple of
    // that height, with tops strictly increasing line after line.
    const double line = state->fontSize() * 5 / 6;
    double lastTop = -1;
    for (const QVariant& entry : highlights) {
        const QVariantMap box = entry.toMap();
        const double top = box.value(QStringLiteral("y")).toDouble();
        EXPECT_EQ(box.value(QStringLiteral("color")).value<QColor>(), general);
        EXPECT_NEAR(box.value(QStringLiteral("height")).toDouble(), line, 1e-9);
        EXPECT_NEAR(std::remainder(top, line), 0, 1e-9);
        EXPECT_GT(top, lastTop);
        lastTop = top;
    }

    // Tables per preset: a colour the preset lacks is a transparent box.
    EXPECT_EQ(WidgetPromoNameState::getColor(design(), TextItemType::tertiary), QColor(Qt::transparent));
    usePreset(QStringLiteral("classic"));
    EXPECT_EQ(WidgetPromoNameState::getColor(design(), TextItemType::hint),
              design().classic()->colorHintFFF1DC());
    EXPECT_EQ(WidgetPromoNameState::getColor(design(), TextItemType::plain_2), QColor(Qt::transparent));
    usePreset(QStringLiteral("modern"));
    EXPECT_EQ(WidgetPromoNameState::getColor(design(), TextItemType::green),
              design().modern()->colorGreen00740C());
    EXPECT_EQ(WidgetPromoNameState::getColor(design(), TextItemType::text), QColor(Qt::transparent));
}
