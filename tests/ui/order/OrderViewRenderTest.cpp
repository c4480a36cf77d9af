#include "JsonReader.h"
#include "Registry.h"
#include "ScreenRender.h"
#include "ServiceHalvexDesign.h"
#include "ToolsNavigator.h"
#include "UiTestSupport.h"
#include "VisibleTexts.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cmath>
#include <set>

namespace {

struct Shown {
    QString text;
    QRect rect;
    QString color;
};

std::vector<Shown> shownTexts(QQuickWindow& window) {
    std::vector<Shown> texts;
    for (const Json& entry : VisibleTexts::collect(window))
        texts.push_back({QString::fromStdString(entry["text"].get<std::string>()),
                         QRect(entry["x"].get<int>(), entry["y"].get<int>(), entry["width"].get<int>(),
                               entry["height"].get<int>()),
                         QString::fromStdString(entry["color"].get<std::string>())});
    return texts;
}

// The index of the first text equal to `text`, or -1.
int indexOf(const std::vector<Shown>& texts, const QString& text) {
    const auto found =
        std::find_if(texts.begin(), texts.end(), [&](const Shown& s) { return s.text == text; });
    return found == texts.end() ? -1 : int(found - texts.begin());
}
} // namespace

// The order view of a 200-line order in every preset, theme and both wide sizes, read back through
// the texts a guest sees; each picture is kept as a test artifact.
class OrderViewRenderTest : public UiTest {};

TEST_F(OrderViewRenderTest, ALongOrderShowsItsNewestLineAlignedPricesAndTheTotals) {
    setContext(QStringLiteral("order_200_lines.json"));
    for (const QString& preset :
         {QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")}) {
        for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            usePreset(preset, theme);
            const QString titleColor =
                design()
                    .configSwitch(
                        [](const DesignConfigBasic& r) { return r.color(BasicPreset::Color::color101010); },
                        [](const DesignConfigClassic& r) {
                            return r.color(ClassicPreset::Color::colorBasic080808);
                        },
                        [](const DesignConfigModern& r) {
                            return r.color(ModernPreset::Color::colorBasic202020);
                        })
                    .name()
                    .toUpper();
            for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3x%4")
                                 .arg(preset, theme)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .toStdString());
                showAppShell(size);
                // The list follows its newest line.
                QTest::qWait(300);
                const std::vector<Shown> texts = shownTexts(*m_window);
                saveArtifact(QStringLiteral("order_200_%1_%2_%3x%4")
                                 .arg(preset, theme)
                                 .arg(size.width())
                                 .arg(size.height()));

                const int title = indexOf(texts, QStringLiteral("ЗАКАЗ 1042"));
                ASSERT_GE(title, 0);
                EXPECT_EQ(texts[title].color, titleColor);
                const int newest = indexOf(texts, QStringLiteral("ЧИЗКЕЙК НЬЮ-ЙОРК"));
                ASSERT_GE(newest, 0);
                EXPECT_EQ(texts[newest + 1].text, QStringLiteral("320"));
                const int promotions = indexOf(texts, QStringLiteral("АКЦИЙ СРАБОТАЛО"));
                ASSERT_GT(promotions, newest);
                // Nothing of the list below its newest line.
                EXPECT_EQ(texts[newest + 2].text, QStringLiteral(" ₽"));
                EXPECT_GE(indexOf(texts, QStringLiteral("3")), promotions);
                EXPECT_GE(indexOf(texts, QStringLiteral("+ 4 120")), promotions);
                EXPECT_GE(indexOf(texts, QStringLiteral("120") + nbsp + QStringLiteral("380")), 0);
                EXPECT_GE(indexOf(texts, QStringLiteral("—1 250.40")), 0);
                EXPECT_GE(indexOf(texts, QStringLiteral("350.75")), 0);
                const int total = indexOf(texts, QStringLiteral("118.778 ₽"));
                ASSERT_GE(total, 0);
                EXPECT_EQ(texts[total - 1].text, QStringLiteral("ИТОГО"));

                // Every price cell of the list ends on one right edge.
                std::set<int> rightEdges;
                for (int i = 0; i < promotions; ++i)
                    if (texts[i].text == QStringLiteral(" ₽"))
                        rightEdges.insert(texts[i].rect.right());
                EXPECT_FALSE(rightEdges.empty());
                EXPECT_LE(*rightEdges.rbegin() - *rightEdges.begin(), 1);
                // Nothing runs off the sides; a tall title may overhang its header a little.
                for (const Shown& shown : texts)
                    EXPECT_TRUE(shown.rect.left() >= 0 && shown.rect.right() < size.width() &&
                                QRect(QPoint(0, 0), size).contains(shown.rect.center()))
                        << shown.text.toStdString();
            }
        }
    }
}

// What support staff get from a context file: the lunch shift's full order drawn in each preset. It is
// taller than the screen, so the list shows its newest lines, ending with the last one, then the promo
// block and the summary with the total rounded down; every text in reading order as the context has it.
TEST_F(OrderViewRenderTest, TheRenderedLunchOrderReadsLikeTheContext) {
    const QStringList lines{"БОРЩ С ПАМПУШКАМИ",
                            "390",
                            " ₽",
                            "Добавки",
                            "СМЕТАНА",
                            "1",
                            "+ 50",
                            " ₽",
                            "ПИЦЦА МАРГАРИТА ½",
                            "Добавки",
                            "СОУС БАРБЕКЮ",
                            "1",
                            "+ 45",
                            " ₽",
                            "ПИЦЦА МАРГАРИТА ½",
                            "0.50",
                            "360",
                            " ₽",
                            "Добавки",
                            "СЫРНЫЙ БОРТ",
                            "1",
                            "+ 90",
                            " ₽",
                            "ПИЦЦА ПЕППЕРОНИ ½",
                            "0.50",
                            "410",
                            " ₽",
                            "КАПУЧИНО 0,3 Л",
                            "2",
                            "420",
                            " ₽",
                            "Добавки",
                            "ОВСЯНОЕ МОЛОКО",
                            "2",
                            "+ 120",
                            " ₽",
                            "СИРОП «СОЛЁНАЯ КАРАМЕЛЬ»",
                            "2",
                            "+ 80",
                            " ₽",
                            "МОРС КЛЮКВЕННЫЙ 0,5 Л",
                            "180.50",
                            " ₽"};
    // The promo boxes' labels and figures (sorted): their reading order follows the preset's figure size.
    const QStringList promo{"+ 87", "1", "АКЦИЙ СРАБОТАЛО", "НАЧИСЛИТСЯ БАЛЛОВ"};
    const QStringList after{"СУММА ЗАКАЗА",
                            "2" + nbsp + "145.50",
                            " ₽",
                            "СКИДКА ПО АКЦИЯМ",
                            "—150.50",
                            " ₽",
                            "СПИШЕТСЯ БАЛЛОВ",
                            "100",
                            "ИТОГО",
                            "1.895 ₽"};
    for (const QString& preset :
         {QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")}) {
        SCOPED_TRACE(preset.toStdString());
        const QString out = buildPath(QStringLiteral("tests/ui/artifacts/lunch_shift_%1")).arg(preset);
        QDir().mkpath(buildPath(QStringLiteral("tests/ui/artifacts")));
        const ScreenRender::Request request{
            .contextFile = sourcePath(QStringLiteral("tests/data/contexts/lunch_shift_full_order.json")),
            .preset = preset,
            .theme = QString(),
            .size = QSize(1920, 1080),
            .out = out + QStringLiteral(".png"),
            .texts = out + QStringLiteral(".json"),
            .open = QString(),
            .pictures = QString()};
        ASSERT_TRUE(ScreenRender::render(request));
        QFile file(out + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The order panel's texts: those right of the guest panel.
        QStringList order;
        for (const Json& entry : Json::parse(file.readAll().toStdString()))
            if (entry["x"].get<int>() >= 1920 * 540 / 1024)
                order.push_back(QString::fromStdString(entry["text"].get<std::string>()));
        ASSERT_GT(order.size(), promo.size() + after.size() + 1);
        EXPECT_EQ(order.front(), QStringLiteral("ЗАКАЗ 142"));
        EXPECT_EQ(order.mid(order.size() - after.size()), after);
        QStringList promoShown = order.mid(order.size() - after.size() - promo.size(), promo.size());
        promoShown.sort();
        EXPECT_EQ(promoShown, promo);
        // The list: at least its last two lines, and exactly the end of the order's texts.
        const QStringList shown = order.mid(1, order.size() - 1 - promo.size() - after.size());
        EXPECT_GE(shown.size(), 13);
        EXPECT_EQ(lines.mid(lines.size() - shown.size()), shown);
    }
}

// The lunch order is taller than the list: once it has followed its newest line, what is scrolled
// out at the top fades into the panel, and the list's first rows of pixels show only the ground.
TEST_F(OrderViewRenderTest, AScrolledListFadesIntoThePanelAtItsTop) {
    setContext(QStringLiteral("lunch_shift_full_order.json"));
    for (const QString& preset :
         {QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")}) {
        SCOPED_TRACE(preset.toStdString());
        di.get<ServiceHalvexDesign>().setDesignConfigType(preset);
        showAppShell({1920, 1080});
        auto* lines = item(QStringLiteral("orderLines"));
        ASSERT_TRUE(lines);
        ASSERT_TRUE(waitUntil([&] { return !lines->property("atYBeginning").toBool(); }));
        QTest::qWait(200); // the list's follow animation
        const QImage picture = m_window->grabWindow();
        const QColor ground = item(QStringLiteral("order"))->property("groundColor").value<QColor>();
        const QRectF box = lines->mapRectToScene(QRectF(0, 0, lines->width(), lines->height()));
        int other = 0;
        for (int y = int(std::ceil(box.top())); y < int(std::ceil(box.top())) + 3; ++y)
            for (int x = int(std::ceil(box.left())); x < int(box.right()); ++x)
                other += picture.pixelColor(x, y) != ground ? 1 : 0;
        EXPECT_EQ(other, 0);
    }
}

// A long label in a promo box ("ВЫ МОГЛИ БЫ НАКОПИТЬ") wraps before the big figure at the box's
// right instead of running under it, in every preset on the small screen.
TEST_F(OrderViewRenderTest, ThePromoBoxLabelsKeepClearOfTheirFigures) {
    QFile file(sourcePath(QStringLiteral("tests/data/contexts/order_anonymous_guest.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Json context = Json::parse(file.readAll().toStdString());
    context["order"]["loyalty"] = {
        {"loyaltyEnabled", true}, {"bonusEarnEnabled", true}, {"orderPointsEarned", 87}};
    applyContext(AppContext::fromJson(JsonReader(context)));
    for (const QString& preset :
         {QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")}) {
        SCOPED_TRACE(preset.toStdString());
        di.get<ServiceHalvexDesign>().setDesignConfigType(preset);
        showAppShell({1024, 768});
        for (const auto& [labelName, figureName] :
             {std::pair{"promotionsLabel", "promotionsCount"}, std::pair{"bonusLabel", "bonusCounter"}}) {
            const QQuickItem* label = item(QString::fromLatin1(labelName));
            const QQuickItem* figure = item(QString::fromLatin1(figureName));
            ASSERT_TRUE(label && figure);
            const QRectF text = label->mapRectToScene(QRectF(0, 0, label->property("contentWidth").toDouble(),
                                                             label->property("contentHeight").toDouble()));
            const QRectF digits = figure->mapRectToScene(QRectF(0, 0, figure->width(), figure->height()));
            EXPECT_FALSE(text.intersects(digits))
                << labelName << " reaches x " << text.right() << ", the figure starts at x " << digits.left();
        }
    }
}

TEST_F(OrderViewRenderTest, TheDebugButtonSlidesInTheDebugScreen) {
    link().settingsPin = [] { return QString(); }; // no PIN: the debug screen opens at once
    setContext(QStringLiteral("lunch_shift_full_order.json"));
    showAppShell();
    EXPECT_FALSE(item(QStringLiteral("staffControls"))->isVisible());
    // The controls hide again after a (shortened) moment, so each tap starts with a double tap.
    const auto tapStaffButton = [&](const QString& button) {
        if (!item(QStringLiteral("staffControls"))->isVisible())
            QTest::mouseDClick(m_window.get(), Qt::LeftButton, {}, QPoint(100, 100));
        ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("staffControls"))->isVisible(); }));
        click(item(button));
    };
    const auto& navigator = di.get<ToolsNavigator>();

    tapStaffButton(QStringLiteral("debugIcon"));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("ScreenDebug")) != nullptr; }));
    EXPECT_EQ(navigator.routes().back().transition, ToolsNavigator::Transition::sliding);
}
