/*
 * Tests the promo bar, which shows loyalty dishes and promotions as pages. It checks how
 * PromoBarPages splits them into pages and places dish cards, and how WidgetPromoBarState follows
 * context changes as a list model. It also checks how dish name sizes are shared and how the QML
 * widgets draw in each preset. The helpers build dish and promotion JSON that either goes straight
 * through ContextJson::read into the page builder, or goes through setLoyalty into a stored order
 * context that the fixture applies. Rendering tests serve pictures from a LoopbackHttpServer, call
 * usePreset before showing QML or the app shell, wait for loading, then inspect items, pixels or
 * log lines and save screenshots as artifacts.
 */
#include "AppContext.h"
#include "ContextJson.h"
#include "FontsLoader.h"
#include "NetworkImageCache.h"
#include "PromoBarPages.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "UiTestSupport.h"
#include "UiTimings.h"
#include "UiTools.h"
#include "WidgetPromoBarState.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
// The price is always "1250" and imageUrl is empty unless a test overwrites it. Weight and unit
// are strings so that tests can pass "0" or an empty unit and check the size text that results.
Json dishJson(const QString& name, const char* weight = "250", const char* weightType = "г") {
    return {{"name", name.toStdString()}, {"tags", Json::array()},   {"imageUrl", ""}, {"price", "1250"},
            {"weight", weight},           {"weightType", weightType}};
}

// A promotion entry carries only a name, the one tag "Акция" and a picture URL, with no price or
// weight.
Json promotionJson(const QString& name, const QString& imageUrl) {
    return {
        {"name", name.toStdString()}, {"tags", Json::array({"Акция"})}, {"imageUrl", imageUrl.toStdString()}};
}

// Dishes are named "Блюдо 0", "Блюдо 1" and so on, so a page's contents can be traced back to
// their input order. Each one is parsed by ContextJson::read, as the app reads a context.
QList<Recommendation> dishes(int count) {
    QList<Recommendation> list;
    for (int i = 0; i < count; ++i)
        list.append(
            ContextJson::read<Recommendation>(JsonReader(dishJson(QStringLiteral("Блюдо %1").arg(i)))));
    return list;
}

// Promotion i gets the name "Акция i" and the picture "pi.png", so after paging the page order
// shows the input order.
QList<Promotion> promotions(int count) {
    QList<Promotion> list;
    for (int i = 0; i < count; ++i)
        list.append(ContextJson::read<Promotion>(
            JsonReader(promotionJson(QStringLiteral("Акция %1").arg(i), QStringLiteral("p%1.png").arg(i)))));
    return list;
}

// "4" for a page of four dishes, "P" for a promotion page.
QString shapes(const QList<PromoBarPage>& pages) {
    QStringList list;
    for (const PromoBarPage& page : pages)
        list.append(page.promotion ? QStringLiteral("P") : QString::number(page.recommendations.size()));
    return list.join(QLatin1Char(' '));
}
} // namespace

// The fixture adds font fallbacks to the base UI test, and setLoyalty loads a context with chosen
// loyalty lists.
class PromoBarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Fallbacks are installed after the base setup and before any test lays out or measures
        // text.
        FontsLoader::installFallbacks();
    }

    // Each call starts from the same stored order context and replaces only the loyalty
    // recommendations and promotions. Calling it again on a live model therefore acts as a new
    // context arriving with those lists.
    void setLoyalty(const Json& recommendations, const Json& promotions) {
        QFile file(sourcePath(QStringLiteral("tests/data/contexts/order_loyalty_client.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Json context = Json::parse(file.readAll().toStdString());
        context["order"]["loyalty"]["recommendations"] = recommendations;
        context["order"]["loyalty"]["promotions"] = promotions;
        // The edited JSON is dumped back to text and parsed by AppContext::parse, the same path a
        // context from outside takes.
        applyContext(AppContext::parse(context.dump()));
    }
};

TEST_F(PromoBarTest, DishesComeInPagesOfFourThenOnePagePerPromotion) {
    struct Case {
        int dishes;
        int promotions;
        const char* pages;
    };
    // Dishes fill pages of four, with the remainder on one short page, and then each promotion
    // gets a page of its own. Eight dishes give two full pages, and no dishes and no promotions
    // give no pages, so the shape string is empty.
    const std::vector<Case> cases{
        {5, 2, "4 1 P P"}, {0, 0, ""}, {0, 1, "P"}, {4, 0, "4"}, {8, 1, "4 4 P"}, {3, 3, "3 P P P"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shapes(PromoBarPages::initAllItems(promotions(c.promotions), dishes(c.dishes))),
                  QString::fromLatin1(c.pages))
            << c.dishes << " dishes, " << c.promotions << " promotions";
    // Order check: the fifth dish ("Блюдо 4") alone opens page 1, and the last page (index 3)
    // holds the second promotion.
    const QList<PromoBarPage> pages = PromoBarPages::initAllItems(promotions(2), dishes(5));
    EXPECT_EQ(pages[1].recommendations.first().name, QStringLiteral("Блюдо 4"));
    EXPECT_EQ(pages[3].promotion->name, QStringLiteral("Акция 1"));
}

TEST_F(PromoBarTest, DishCardsStackFromTheBottomUpInRowsOfTwo) {
    const QSizeF area(400, 420);
    const QSizeF gap(10, 10);
    // One dish: the tall card in the middle, as high as the page.
    const QList<QRectF> one = PromoBarPages::cardRects(1, area, gap);
    ASSERT_EQ(one.size(), 1);
    EXPECT_NEAR(one[0].height(), 420, 1e-9);
    EXPECT_NEAR(one[0].width() / one[0].height(), 427.0 / 548, 1e-9);
    EXPECT_NEAR(one[0].center().x(), 200, 1e-9);

    // Cells of (400 - 10) / 2 by (420 - 10) / 2; the 176 : 225 card is as high as its cell.
    const double cardH = 205;
    // 205 × 176 / 225 ≈ 160.4 is the width of each grid card.
    const double cardW = cardH * 176 / 225;
    // The two cards and the 10 gap between them are centred across the 400 width: (400 − 320.9 −
    // 10) / 2 ≈ 34.6.
    const double left = (400 - 2 * cardW - 10) / 2;
    // The bottom row ends on the area's bottom edge: 420 − 205 = 215.
    const double bottomRow = 420 - cardH;
    // The upper row sits one card and one gap higher: 420 − 410 − 10 = 0.
    const double upperRow = 420 - 2 * cardH - 10;
    struct Expected {
        int count;
        std::vector<QPointF> corners;
    };
    // Two cards both lie on the row at y 0. Three cards fill the bottom row and put the third card
    // at the left of the upper row. Four cards fill both rows in this order: bottom left, bottom
    // right, upper left, upper right.
    const std::vector<Expected> cases{
        {2, {{left, upperRow}, {left + cardW + 10, upperRow}}},
        {3, {{left, bottomRow}, {left + cardW + 10, bottomRow}, {left, upperRow}}},
        {4,
         {{left, bottomRow},
          {left + cardW + 10, bottomRow},
          {left, upperRow},
          {left + cardW + 10, upperRow}}},
    };
    for (const Expected& c : cases) {
        const QList<QRectF> cards = PromoBarPages::cardRects(c.count, area, gap);
        ASSERT_EQ(cards.size(), c.count);
        for (int i = 0; i < c.count; ++i) {
            // The trace names the dish count and card index, so that a failure shows which case
            // and card drifted.
            SCOPED_TRACE(QStringLiteral("%1 dishes, card %2").arg(c.count).arg(i).toStdString());
            EXPECT_NEAR(cards[i].x(), c.corners[std::size_t(i)].x(), 1e-9);
            EXPECT_NEAR(cards[i].y(), c.corners[std::size_t(i)].y(), 1e-9);
            EXPECT_NEAR(cards[i].width(), cardW, 1e-9);
            EXPECT_NEAR(cards[i].height(), cardH, 1e-9);
        }
    }
}

TEST_F(PromoBarTest, TheBarFollowsTheContextRowByRow) {
    Json five = Json::array();
    for (int i = 0; i < 5; ++i)
        five.push_back(dishJson(QStringLiteral("Блюдо %1").arg(i)));
    const Json twoPromotions = {promotionJson(QStringLiteral("Акция 1"), QStringLiteral("https://x/1.png")),
                                promotionJson(QStringLiteral("Акция 2"), QStringLiteral("https://x/2.png"))};
    // Five dishes and two promotions make four rows: two dish pages (4 and 1), then one page per
    // promotion at rows 2 and 3.
    setLoyalty(five, twoPromotions);
    WidgetPromoBarState bar;
    EXPECT_EQ(bar.count(), 4);
    EXPECT_FALSE(bar.singlePromotion());
    EXPECT_TRUE(bar.data(bar.index(2), WidgetPromoBarState::IsPromotionRole).toBool());
    EXPECT_EQ(bar.data(bar.index(3), WidgetPromoBarState::PromotionNameRole).toString(),
              QStringLiteral("Акция 2"));

    // A promotion whose picture failed leaves; the pages before it stay as they are.
    QSignalSpy removed(&bar, &QAbstractItemModel::rowsRemoved);
    // Both spies are attached after the first context, so they count only what the second context
    // causes.
    QSignalSpy changed(&bar, &QAbstractItemModel::dataChanged);
    // The first promotion's picture URL is recorded as failed, and the same lists are applied
    // again. That promotion's page leaves through one rowsRemoved, while the dish pages at rows 0
    // and 1 send nothing.
    di.get<ServiceAppContext>().addFailedImageUrl(QStringLiteral("https://x/1.png"));
    setLoyalty(five, twoPromotions);
    EXPECT_EQ(bar.count(), 3);
    EXPECT_TRUE(bar.singlePromotion());
    EXPECT_EQ(removed.size(), 1);
    ASSERT_EQ(changed.size(), 1);
    // The first argument of dataChanged is the top-left index. Row 2 changed because it now holds
    // "Акция 2" in place of "Акция 1".
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 2);
    EXPECT_EQ(bar.data(bar.index(2), WidgetPromoBarState::PromotionNameRole).toString(),
              QStringLiteral("Акция 2"));
}

TEST_F(PromoBarTest, DishTextsAndCardsOfAPage) {
    // Three dishes: a name holding digits and a price sign with weight 0 in litres, a normal 250 g
    // dish, and a dish with weight 0 and no unit.
    setLoyalty({dishJson(QStringLiteral("Лимонад 1 250 ₽"), "0", "л"),
                dishJson(QStringLiteral("Суп"), "250", "г"), dishJson(QStringLiteral("Хлеб"), "0", "")},
               Json::array());
    WidgetPromoBarState bar;
    // The dish area is set before the cards are read, because the x and y of each card come from
    // the card layout of this area.
    bar.setDishArea(QSizeF(400, 420));
    const QVariantList cards = bar.data(bar.index(0), WidgetPromoBarState::DishesRole).toList();
    ASSERT_EQ(cards.size(), 3);
    const QVariantMap first = cards[0].toMap();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(),
              QStringLiteral("ЛИМОНАД 1\u00A0250\u00A0₽"));
    // A zero weight drops the number but keeps the unit with its leading space. A zero weight with
    // no unit leaves the size text empty.
    EXPECT_EQ(first.value(QStringLiteral("sizeText")).toString(), QStringLiteral(" л"));
    // The price "1250" is grouped by thousands with a non-breaking space.
    EXPECT_EQ(first.value(QStringLiteral("priceText")).toString(), QStringLiteral("1\u00A0250"));
    EXPECT_EQ(cards[1].toMap().value(QStringLiteral("sizeText")).toString(), QStringLiteral("250 г"));
    EXPECT_EQ(cards[2].toMap().value(QStringLiteral("sizeText")).toString(), QString());
    EXPECT_FALSE(first.value(QStringLiteral("single")).toBool());
    // With three cards the third sits in the upper row, so its y is not negative and lies above
    // the first card, which is in the bottom row, as cardRects gives for three.
    EXPECT_GT(cards[2].toMap().value(QStringLiteral("y")).toDouble(), -1);
    EXPECT_LT(cards[2].toMap().value(QStringLiteral("y")).toDouble(),
              first.value(QStringLiteral("y")).toDouble());
}

TEST_F(PromoBarTest, AllDishNamesShareTheLargestSizeAtWhichEachFits) {
    const QFont font = WidgetPromoBarState::dishNameFont();
    const QSizeF box(150, 60);
    // Each name is its text, the box it must fit and the size to start from.
    const DishNameSizeGroup::Name shortName{QStringLiteral("СУП"), box, 30};
    const DishNameSizeGroup::Name longName{QStringLiteral("ЛИМОНАД ДОМАШНИЙ С МЯТОЙ И ЛАЙМОМ"), box, 30};
    const DishNameSizeGroup::Name hopeless{QStringLiteral("ОЧЕНЬДЛИННОЕСЛОВОБЕЗПРОБЕЛОВИПЕРЕНОСОВ И ЕЩЁ"),
                                           box, 30};
    // A short word keeps its starting 30, and a long phrase shrinks but not below 10. A single
    // long unbroken word cannot fit at all, so it drops to the floor of 10.
    EXPECT_DOUBLE_EQ(DishNameSizeGroup::fittedSize(shortName, font), 30);
    const double shrunk = DishNameSizeGroup::fittedSize(longName, font);
    EXPECT_LT(shrunk, 30);
    EXPECT_GE(shrunk, 10);
    EXPECT_DOUBLE_EQ(DishNameSizeGroup::fittedSize(hopeless, font), 10);
    // Never above 40, whatever the card allows.
    EXPECT_DOUBLE_EQ(DishNameSizeGroup::fittedSize({QStringLiteral("СУП"), QSizeF(1000, 1000), 90}, font),
                     40);
    // The shared size of a group equals the smallest fitted size among its names here: the long
    // name's shrunk size, or 10 once the unfittable name joins.
    EXPECT_DOUBLE_EQ(DishNameSizeGroup::sharedSize({shortName, longName}, font), shrunk);
    EXPECT_DOUBLE_EQ(DishNameSizeGroup::sharedSize({shortName, longName, hopeless}, font), 10);
}

// Promotion cards and a page of dishes as the bar draws them, in each preset; the pictures are kept
// as test artifacts.
TEST_F(PromoBarTest, PromotionCardsAndDishCardsInEachPreset) {
    // The dish pictures cover three cases: one served as a PNG, one at a path the server was given
    // no answer for, and one with no URL.
    LoopbackHttpServer server;
    server.answer(QStringLiteral("/dish.png"), 200, pngPicture(QColor(230, 180, 90), {120, 90}));
    Json cheesecake = dishJson(QStringLiteral("Чизкейк Нью-Йорк"), "120", "г");
    cheesecake["imageUrl"] = server.url(QStringLiteral("/dish.png")).toStdString();
    Json lemonade = dishJson(QStringLiteral("Лимонад «Тархун» домашний"), "0.5", "л");
    lemonade["imageUrl"] = server.url(QStringLiteral("/refused.png")).toStdString();
    setLoyalty({cheesecake, lemonade, dishJson(QStringLiteral("Эклер"), "0", "г")}, Json::array());
    for (const QString& preset :
         {QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")}) {
        SCOPED_TRACE(preset.toStdString());
        // The preset is set before the QML is shown, so the widgets are built in its style.
        usePreset(preset);
        // The Repeater's model is a comma expression that reads barState.revision before page 0's
        // dishes. The binding therefore evaluates again whenever revision changes, and a new list
        // is taken even if the dishes value itself is not seen as changed.
        showQml(QStringLiteral(R"(
            color: "#808080"
            WidgetPromoBarState { id: barState; dishArea: Qt.size(400, 340) }
            Row {
                spacing: 20
                WidgetPromo {
                    objectName: "promo"
                    width: 400; height: 400
                    name: "!code!LETO24!code! Скидка 15% на @GENERAL@летнее меню@GENERAL@"
                    tags: ["Промокод", "Лето"]
                    titleTags: ["ПРОМОКОД", "ЛЕТО"]
                }
                Item {
                    width: 400; height: 400
                    Repeater {
                        model: (barState.revision, barState.pageAt(0).dishes)
                        WidgetRecommendation {
                            required property var modelData
                            x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
                            dish: modelData
                            groundColor: "#808080"
                        }
                    }
                }
            }
        )"),
                {840, 420});
        // The dish cards exist only once the model has delivered page 0, so the checks wait for
        // the first one.
        ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("WidgetRecommendation")) != nullptr; }));
        auto* name = item(QStringLiteral("promoNameText"));
        ASSERT_TRUE(name);
        // The !code! markers are removed from the drawn name, and the promo code comes first. The
        // @GENERAL@ run yields at least one highlight box.
        EXPECT_TRUE(name->property("text").toString().startsWith(QStringLiteral("LETO24")));
        EXPECT_FALSE(name->property("highlights").toList().isEmpty());
        // The promo widget is given no imageUrl here, so its stub is visible in place of a
        // picture.
        EXPECT_TRUE(item(QStringLiteral("WidgetPromoStub"))->isVisible());
        QTest::qWait(300);
        saveArtifact(QStringLiteral("promo_cards_%1").arg(preset));
    }
}

// The bar on the home screen in each preset: a page of dishes and the promotions with the page
// indicator, the rounded corners of the pages in the panel's colour, and a promotion whose picture is
// refused leaving the bar. The pictures are kept as test artifacts.
TEST_F(PromoBarTest, OnTheHomeScreenARefusedPictureTakesItsPromotionOutOfTheBar) {
    using namespace std::chrono_literals;
    // A short carousel period and turn keep the bar moving within the test's waits.
    di.get<UiTimings>().carouselPeriod = 300ms;
    di.get<UiTimings>().carouselTurn = 50ms;
    LoopbackHttpServer server;
    const QColor posterColour(40, 90, 160);
    server.answer(QStringLiteral("/poster.png"), 200, pngPicture(posterColour, {500, 500}));
    server.answer(QStringLiteral("/dish.png"), 200, pngPicture(QColor(230, 180, 90), {120, 90}));
    // Any picture under /refused gets a 500 answer with a JSON body, so the promotion that uses it
    // fails to show.
    server.answer(QStringLiteral("/refused"), 500, QByteArray("{}"));
    Json cheesecake = dishJson(QStringLiteral("Чизкейк Нью-Йорк"), "120", "г");
    cheesecake["imageUrl"] = server.url(QStringLiteral("/dish.png")).toStdString();
    for (const QString& preset :
         {QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")}) {
        SCOPED_TRACE(preset.toStdString());
        usePreset(preset);
        // Each preset uses its own refused URL. The failed URLs persist in ServiceAppContext
        // between iterations, so a fresh URL makes each round fail again and leave again.
        const QString refused = server.url(QStringLiteral("/refused/") + preset + QStringLiteral(".png"));
        setLoyalty({cheesecake, dishJson(QStringLiteral("Эклер"), "75", "г")},
                   {promotionJson(
                        QStringLiteral(
                            "!code!ЛАНЧ490!code! Бизнес-ланч @GENERAL@за 490 ₽@GENERAL@"),
                        server.url(QStringLiteral("/poster.png"))),
                    promotionJson(QStringLiteral("Десерт дня"), refused)});
        showAppShell();
        auto* indicator = item(QStringLiteral("WidgetSliderIndicator"));
        ASSERT_TRUE(indicator);
        // Dishes, the poster and the refused promotion; then the refused one leaves.
        ASSERT_TRUE(waitUntil([&] { return indicator->property("count").toInt() == 2; }));
        EXPECT_TRUE(di.get<ServiceAppContext>().failedImageUrls().contains(refused));
        EXPECT_TRUE(logContains(QStringLiteral("Failed show ") + refused));
        EXPECT_TRUE(item(QStringLiteral("dots"))->isVisible());

        // Wait for the poster to fill the page, then read the page's corners.
        auto* frame = item(QStringLiteral("promoFrame"));
        ASSERT_TRUE(frame);
        // The panel colour is what the page corners must show, where the rounded frame leaves the
        // panel behind it visible.
        const QColor panel = item(QStringLiteral("leftPanel"))->property("color").value<QColor>();
        const QPoint topLeft = frame->mapToScene(QPointF(0, 0)).toPoint();
        const int side = int(frame->width());
        QImage picture;
        // The screen is grabbed for up to 3 s, until points 15 px in from the left and right edges
        // at mid-height no longer show the panel colour, meaning the poster fills the page.
        ASSERT_TRUE(waitUntil(
            [&] {
                picture = m_window->grabWindow();
                return picture.pixelColor(topLeft + QPoint(15, side / 2)) != panel &&
                       picture.pixelColor(topLeft + QPoint(side - 15, side / 2)) != panel;
            },
            3s));
        // Outside modern, each corner pixel one step in shows the panel colour while the middle of
        // the top edge does not, which shows the corners are rounded and the straight edges are
        // not. Modern is not checked.
        if (preset != QStringLiteral("modern")) {
            for (const QPoint corner :
                 {QPoint(1, 1), QPoint(side - 2, 1), QPoint(1, side - 2), QPoint(side - 2, side - 2)})
                EXPECT_EQ(picture.pixelColor(topLeft + corner), panel) << corner.x() << "," << corner.y();
            EXPECT_NE(picture.pixelColor(topLeft + QPoint(side / 2, 1)), panel);
        }
        saveArtifact(QStringLiteral("home_promo_bar_%1").arg(preset));
    }
}

TEST_F(PromoBarTest, TheTextsDumpReadsAPromotionNameAsDrawnWithoutItsMarkup) {
    setLoyalty(
        Json::array(),
        Json::array({promotionJson(
            QStringLiteral("!code!ЛАНЧ490!code! Бизнес-ланч @GENERAL@за 490 ₽@GENERAL@"),
            QString())}));
    // Every design, each preset with each of its themes, is shown from the same context with one
    // promotion and no dishes.
    for (const DesignChoice& d : everyDesign) {
        SCOPED_TRACE((d.preset + d.theme).toStdString());
        usePreset(d.preset, d.theme);
        showAppShell();
        QStringList texts;
        ASSERT_TRUE(waitUntil([&] {
            texts = visibleTexts();
            return texts.contains(QStringLiteral("ЛАНЧ490"));
        })) << texts.join(QLatin1Char('|')).toStdString();
        // Line by line, run by run, in reading order: the promo code on its own line, then the words
        // and the colour run.
        const qsizetype code = texts.indexOf(QStringLiteral("ЛАНЧ490"));
        const qsizetype words = texts.indexOf(QStringLiteral("БИЗНЕС-ЛАНЧ"));
        EXPECT_GT(words, code);
        // The colour run "за 490 ₽" is matched with exactly one whitespace character between the
        // number and the sign.
        EXPECT_GT(texts.indexOf(QRegularExpression(QStringLiteral("^ЗА 490\\s₽$"))), words)
            << texts.join(QLatin1Char('|')).toStdString();
        // No visible text may keep the @ or !code! markup.
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(QLatin1Char('@')) || text.contains(QStringLiteral("!code!")))
                << text.toStdString();
    }
}

// A promotion's name, promo code and labels stand on a ground of their own: they read on a white, a
// grey and a black poster alike, in all six designs.
TEST_F(PromoBarTest, APromotionsNameAndLabelsReadOnAnyPicture) {
    LoopbackHttpServer server;
    // Three single-colour posters span light to dark, so the name's ground is tried on each
    // extreme and the middle.
    server.answer(QStringLiteral("/white.png"), 200, pngPicture(Qt::white, {344, 344}));
    server.answer(QStringLiteral("/grey.png"), 200, pngPicture(QColor(0x80, 0x80, 0x80), {344, 344}));
    server.answer(QStringLiteral("/black.png"), 200, pngPicture(Qt::black, {344, 344}));
    for (const DesignChoice& d : everyDesign) {
        SCOPED_TRACE((d.preset + u' ' + d.theme).toStdString());
        usePreset(d.preset, d.theme);
        showQml(QStringLiteral(R"(
            Row {
                spacing: 10
                Repeater {
                    model: ["%1", "%2", "%3"]
                    WidgetPromo {
                        required property string modelData
                        width: 344; height: 344
                        name: "!code!ЛАНЧ490!code! Бизнес-ланч с 12:00 до 16:00 — @GENERAL@суп и горячее@GENERAL@"
                        tags: ["Акция", "Обед"]
                        titleTags: ["АКЦИЯ", "ОБЕД"]
                        imageUrl: modelData
                    }
                }
            }
        )")
                    .arg(server.url(QStringLiteral("/white.png")), server.url(QStringLiteral("/grey.png")),
                         server.url(QStringLiteral("/black.png"))),
                {1052, 344});
        // Shooting waits until the three promos exist and no picture under the content item is
        // still loading.
        ASSERT_TRUE(waitUntil([&] {
            return items(QStringLiteral("WidgetPromo")).size() == 3 &&
                   pictureLoading(m_window->contentItem()).isEmpty();
        }));
        QTest::qWait(100);
        const QImage shot = saveArtifact(QStringLiteral("promo_on_pictures_%1_%2").arg(d.preset, d.theme));
        // textsOnGround pairs each drawn text with its colour, the ground behind it and their
        // contrast ratio.
        const std::vector<TextOnGround> texts = textsOnGround(*m_window, shot);
        // The promo code must be found as drawn text exactly once per poster, three times in all.
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const TextOnGround& t) { return t.text == QStringLiteral("ЛАНЧ490"); }),
                  3);
        // Every text, on every poster, must reach the UI's minimum contrast.
        for (const TextOnGround& t : texts)
            EXPECT_GE(t.ratio, UiTools::minimumContrast)
                << '"' << t.text.toStdString() << "\" " << t.color.name().toStdString() << " on "
                << t.ground.name().toStdString();
    }
}

TEST_F(PromoBarTest, APortraitDishPictureStaysInItsBoxAboveTheName) {
    LoopbackHttpServer server;
    const QColor magenta(255, 0, 255);
    // A 90 × 300 magenta picture is much taller than wide, and its colour can be told from every
    // other pixel on screen.
    server.answer(QStringLiteral("/tall.png"), 200, pngPicture(magenta, {90, 300}));
    Json dish = dishJson(QStringLiteral("Рулет"), "120", "г");
    dish["imageUrl"] = server.url(QStringLiteral("/tall.png")).toStdString();
    setLoyalty({dish, dishJson(QStringLiteral("Эклер"), "75", "г")}, Json::array());
    showAppShell();
    QQuickItem* picture = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        picture = item(QStringLiteral("dishPicture"));
        return picture && picture->property("status").toInt() == 1; // Image.Ready
    }));
    QTest::qWait(100);
    // The picture's pixels end above the dish's name.
    const QImage shot = m_window->grabWindow();
    // The scan keeps the last row in which any magenta pixel appears, giving the lowest drawn line
    // of the picture. A value of −1 means it was never drawn.
    int bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == magenta)
                bottom = y;
    ASSERT_GE(bottom, 0);
    const QQuickItem* name = nullptr;
    // Among the name items reading "РУЛЕТ", the one kept is the one whose point (1, 1) maps inside
    // the window, so a copy placed off-screen is not used.
    for (QQuickItem* candidate : items(QStringLiteral("dishName")))
        if (candidate->property("text").toString() == QStringLiteral("РУЛЕТ") &&
            QRectF(0, 0, shot.width(), shot.height()).contains(candidate->mapToScene(QPointF(1, 1))))
            name = candidate;
    ASSERT_TRUE(name);
    // The picture's last row must lie above the top of the name.
    EXPECT_LT(bottom, name->mapToScene(QPointF(0, 0)).y());
    saveArtifact(QStringLiteral("dish_portrait_picture"));
}

// Five dishes without pictures: the page of four in view and, on both sides of it, the page of the
// fifth. Only the page in view is drawn, so no dish placeholder lies outside the bar's frame.
TEST_F(PromoBarTest, OnlyThePageInViewIsDrawn) {
    // An hour-long period keeps the carousel from turning during the check.
    di.get<UiTimings>().carouselPeriod = std::chrono::hours(1);
    Json five = Json::array();
    for (int i = 0; i < 5; ++i)
        five.push_back(dishJson(QStringLiteral("Блюдо %1").arg(i)));
    setLoyalty(five, Json::array());
    for (const QString& preset :
         {QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")}) {
        SCOPED_TRACE(preset.toStdString());
        usePreset(preset);
        showAppShell({1920, 1080});
        auto* frame = item(QStringLiteral("promoFrame"));
        ASSERT_TRUE(frame);
        // At least five placeholders are awaited: the four on the page in view and the fifth
        // dish's page on both sides of it.
        ASSERT_TRUE(waitUntil([&] { return items(QStringLiteral("WidgetDishPlaceholder")).size() >= 5; }));
        // The frame's scene rectangle is widened by 1 px on each side, so edges that round to
        // neighbouring pixels still count as inside.
        const QRectF inside =
            frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).adjusted(-1, -1, 1, 1);
        int shown = 0;
        for (const QQuickItem* placeholder : items(QStringLiteral("WidgetDishPlaceholder"))) {
            // Hidden placeholders are skipped. Exactly four must be visible, and each must lie
            // inside the frame.
            if (!placeholder->isVisible())
                continue;
            ++shown;
            const QRectF box =
                placeholder->mapRectToScene(QRectF(0, 0, placeholder->width(), placeholder->height()));
            EXPECT_TRUE(inside.contains(box))
                << "a placeholder at x " << box.left() << " to " << box.right() << ", the frame from "
                << inside.left() << " to " << inside.right();
        }
        EXPECT_EQ(shown, 4);
    }
}

// The bar's pages beside the shown one load their pictures ahead, each decoded just to cover its
// box, so that the page shows that very picture: the dish picture source is asked once.
TEST_F(PromoBarTest, PicturesAreLoadedAheadAtTheSizeTheyAreShown) {
    LoopbackHttpServer server;
    server.answer(QStringLiteral("/dish.png"), 200, pngPicture(QColor(230, 180, 90), {600, 450}));
    // The dish and poster pictures are much larger than their boxes, so a picture decoded to box
    // size differs clearly from one decoded at source size.
    server.answer(QStringLiteral("/poster.png"), 200, pngPicture(QColor(40, 90, 160), {1600, 1600}));
    Json dish = dishJson(QStringLiteral("Чизкейк"), "120", "г");
    const QString dishUrl = server.url(QStringLiteral("/dish.png"));
    dish["imageUrl"] = dishUrl.toStdString();
    setLoyalty({dish, dishJson(QStringLiteral("Эклер"), "75", "г")},
               Json::array({promotionJson(QStringLiteral("Бизнес-ланч"),
                                          server.url(QStringLiteral("/poster.png")))}));
    showAppShell();
    QQuickItem* picture = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        picture = item(QStringLiteral("dishPicture"));
        return picture && picture->property("status").toInt() == 1; // Image.Ready
    }));
    // 600 × 450 in a box a little narrower than 4:3: as high as the box, a little wider.
    const QSizeF box = picture->parentItem()->size();
    const int width = picture->property("implicitWidth").toInt();
    const int height = picture->property("implicitHeight").toInt();
    EXPECT_EQ(height, qRound(box.height()));
    EXPECT_GE(width, qRound(box.width()));
    EXPECT_LE(width, qRound(box.width() * 1.05));
    // After a pause, the log must hold exactly one load-finished line for the dish URL. A second
    // line would mean the shown page fetched the picture again, rather than using the one loaded
    // ahead.
    QTest::qWait(300);
    const QStringList loads = logLines()
                                  .filter(QStringLiteral("Конец загрузки изображения"))
                                  .filter(QStringLiteral("url[") + dishUrl);
    EXPECT_EQ(loads.size(), 1) << loads.join(u'\n').toStdString();
}

// Pictures that all fail at once (a server answering 404 straight away) while new contexts keep
// rebuilding the bar and its preloading: the screen keeps running, and every promotion whose picture
// failed leaves the bar, which ends with its dishes alone.
TEST_F(PromoBarTest, PicturesFailingAtOnceWhileTheBarRebuildsLeaveOnlyTheDishes) {
    // A cache built from the defaults with cacheOnly set replaces the registered one before any
    // context or screen exists.
    auto options = NetworkImageCache::defaults();
    options.cacheOnly = true;
    di.registerSingleton(std::make_shared<NetworkImageCache>(options));
    // Each round sends eight promotions whose names change with the round, so every context
    // differs, while the eight picture URLs on the reserved .invalid domain stay the same.
    const auto context = [&](int round) {
        Json list = Json::array();
        for (int i = 0; i < 8; ++i)
            list.push_back(promotionJson(QStringLiteral("Акция %1 %2").arg(i).arg(round),
                                         QStringLiteral("http://pictures.invalid/p%1.png").arg(i)));
        setLoyalty(Json::array({dishJson(QStringLiteral("Эклер"), "75", "г")}), list);
    };
    // Ten rounds: the shell is shown at rounds 0, 3, 6 and 9, with waits of 0 to 3 ms in between,
    // so failures, rebuilds and preloading overlap.
    for (int round = 0; round < 10; ++round) {
        context(round);
        if (round % 3 == 0)
            showAppShell();
        QTest::qWait(round % 4);
    }
    auto* indicator = item(QStringLiteral("WidgetSliderIndicator"));
    ASSERT_TRUE(indicator);
    // Once every promotion has left, only the single dish page remains, so the indicator counts 1.
    EXPECT_TRUE(waitUntil([&] { return indicator->property("count").toInt() == 1; }))
        << indicator->property("count").toInt();
    // Each of the eight URLs must be recorded as failed.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(di.get<ServiceAppContext>().failedImageUrls().contains(
            QStringLiteral("http://pictures.invalid/p%1.png").arg(i)))
            << i;
}
