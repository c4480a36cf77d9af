/*
 * Drives the guest views of the app through contexts built from JSON and checks what they draw,
 * log and fetch. Those views are the idle carousel, the order counters, the client and anonymous
 * panels, and the payment card. SetUp shortens the carousel timings and makes a loopback server
 * answer picture paths with coloured PNGs, a 500 and an oversized picture. showIdle builds an idle
 * context from the server's URLs. Each test applies a context, then shows QML or the app shell and
 * waits with waitUntil for the views to settle. It then inspects items, pixels or properties and
 * keeps the pictures as artifacts.
 */
#include "AppContext.h"
#include "JsonReader.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexDesign.h"
#include "UiTestSupport.h"
#include "UiTimings.h"
#include "VisibleTexts.h"

#include <QFile>
#include <QFont>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>

using namespace std::chrono_literals;

// The idle carousel, the guest panels and the payment card drawn off screen in every design; each
// picture is kept as a test artifact.
class GuestViewsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Short timings let the carousel test see four page turns within its 2 s waits.
        di.get<UiTimings>().carouselPeriod = 400ms;
        di.get<UiTimings>().carouselTurn = 100ms;
        // One plain colour per picture lets centre() tell which page is shown.
        m_server.answer(QStringLiteral("/promo-red.png"), 200, pngPicture(Qt::red));
        m_server.answer(QStringLiteral("/promo-green.png"), 200, pngPicture(Qt::green));
        m_server.answer(QStringLiteral("/promo-blue.png"), 200, pngPicture(Qt::blue));
        // A 500 with a body that is no picture: the broken entry.
        m_server.answer(QStringLiteral("/promo-broken.png"), 500, QByteArray("{}"));
        // Over the pixel limit, refused from its header although it would fit in memory.
        m_server.answer(QStringLiteral("/promo-huge.png"), 200, monoPng({5000, 4000}));
    }
    // Builds an idle context (no open order, main screen) whose promo images are the server URLs
    // of the given names, in order. It then shows WidgetIdle alone.
    void showIdle(const QStringList& names) {
        Json images = Json::array();
        for (const QString& name : names)
            images.push_back(m_server.url(QLatin1Char('/') + name).toStdString());
        applyContext(AppContext::fromJson(JsonReader(Json{
            {"greetingPromoImages", images}, {"orderOpened", false}, {"currentIikoScreen", "MainScreen"}})));
        showQml(QStringLiteral("WidgetIdle { anchors.fill: parent }"));
    }
    // The window's middle pixel, where the current carousel picture is drawn.
    QColor centre() const {
        const QImage picture = m_window->grabWindow();
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    }
    // Each named part of the panel is drawn inside the panel.
    void expectInside(const QString& panelName, const QStringList& parts) const {
        const QQuickItem* panel = item(panelName);
        ASSERT_TRUE(panel);
        // The panel's own box in its own coordinates; paintedRect maps each part into the same
        // space.
        const QRectF box(0, 0, panel->width(), panel->height());
        for (const QString& name : parts) {
            const QQuickItem* part = item(name);
            ASSERT_TRUE(part) << name.toStdString();
            const QRectF painted = paintedRect(part, panel);
            EXPECT_TRUE(box.contains(painted))
                << name.toStdString() << " at y " << painted.top() << " to " << painted.bottom()
                << ", the panel is " << box.height() << " high";
        }
    }
    // The slider indicator's page count. The item is dereferenced unchecked, so the indicator must
    // exist.
    int indicatorCount() const {
        return item(QStringLiteral("WidgetSliderIndicator"))->property("count").toInt();
    }

    LoopbackHttpServer m_server;
};

TEST_F(GuestViewsTest, TheCarouselTurnsAndBrokenOrTooLargePicturesDropOutWithTheirDots) {
    showIdle({QStringLiteral("promo-red.png"), QStringLiteral("promo-broken.png"),
              QStringLiteral("promo-green.png"), QStringLiteral("promo-huge.png"),
              QStringLiteral("promo-blue.png")});
    // Five pictures, two of which fail: red, green and blue remain, so there are three dots.
    ASSERT_TRUE(waitUntil([&] { return indicatorCount() == 3; }));
    // Each failure is kept by its full URL in the app context's failed list.
    for (const QString name : {QStringLiteral("/promo-broken.png"), QStringLiteral("/promo-huge.png")})
        EXPECT_TRUE(di.get<ServiceAppContext>().failedImageUrls().contains(m_server.url(name)))
            << name.toStdString();
    EXPECT_TRUE(
        logContains(QStringLiteral("Failed show ") + m_server.url(QStringLiteral("/promo-broken.png"))));
    EXPECT_TRUE(item(QStringLiteral("dots"))->isVisible());
    // The first page shown is the first picture that loaded.
    ASSERT_TRUE(waitUntil([&] { return centre() == QColor(Qt::red); }));
    saveArtifact(QStringLiteral("idle_first_page"));
    // Red, green, blue, and round again to red.
    for (const QColor next : {QColor(Qt::green), QColor(Qt::blue), QColor(Qt::red), QColor(Qt::green)})
        ASSERT_TRUE(waitUntil([&] { return centre() == next; }, 2s)) << next.name().toStdString();
}

TEST_F(GuestViewsTest, WithEveryPictureBrokenTheHomeScreenShowsTheOrderLayout) {
    // The same broken path twice, told apart by a query, counts as two failed images.
    Json images = Json::array({m_server.url(QStringLiteral("/promo-broken.png")).toStdString(),
                               m_server.url(QStringLiteral("/promo-broken.png?again")).toStdString()});
    applyContext(
        AppContext::fromJson(JsonReader(Json{{"greetingPromoImages", images}, {"orderOpened", false}})));
    showAppShell();
    // The idle view is shown first, then gives way to the home layout once every picture has
    // failed.
    EXPECT_TRUE(item(QStringLiteral("WidgetIdle")));
    ASSERT_TRUE(waitUntil([&] {
        const QQuickItem* layout = item(QStringLiteral("HomeScreen_ScaffoldKey"));
        return layout && layout->isVisible();
    }));
    EXPECT_FALSE(item(QStringLiteral("WidgetIdle")));
    EXPECT_EQ(di.get<ServiceAppContext>().failedImageUrls().size(), 2);
}

TEST_F(GuestViewsTest, AfterTheIdleViewANewOrdersFiguresShowAtOnce) {
    QFile file(sourcePath(QStringLiteral("tests/data/contexts/order_loyalty_client.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The fixture order with one working promo picture, so the later closed order leads to the
    // idle view.
    Json order = Json::parse(file.readAll().toStdString());
    order["greetingPromoImages"] =
        Json::array({m_server.url(QStringLiteral("/promo-red.png")).toStdString()});
    applyContext(AppContext::fromJson(JsonReader(order)));
    showAppShell();
    const QStringList counters{QStringLiteral("discountCounter"), QStringLiteral("totalCounter"),
                               QStringLiteral("bonusCounter")};
    for (const QString& name : counters)
        ASSERT_TRUE(item(name)) << name.toStdString();

    // Closing the order switches to the idle view, and the short wait lets it settle.
    Json idle = order;
    idle["orderOpened"] = false;
    applyContext(AppContext::fromJson(JsonReader(idle)));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("WidgetIdle")) != nullptr; }));
    QTest::qWait(100);

    // The next guest's order, with other figures: each counter shows its figure on its first frame.
    Json next = order;
    // A new discount and new points, and one line fewer: every counter's figure changes.
    next["order"]["discountAmount"] = 99;
    next["order"]["loyalty"]["orderPointsEarned"] = 77;
    next["order"]["orderItems"].erase(0);
    applyContext(AppContext::fromJson(JsonReader(next)));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("totalCounter")) != nullptr; }));
    QTest::qWait(50);
    for (const QString& name : counters) {
        const QQuickItem* counter = item(name);
        ASSERT_TRUE(counter) << name.toStdString();
        // "shown" is the drawn figure and "value" the target. Equal means the counter did not
        // count up from the previous guest's figures.
        EXPECT_DOUBLE_EQ(counter->property("shown").toDouble(), counter->property("value").toDouble())
            << name.toStdString();
    }
    // A non-zero bonus keeps the equality from passing on zero alone.
    EXPECT_NE(item(QStringLiteral("bonusCounter"))->property("value").toDouble(), 0);
}

// Without idle pictures the order view stays on screen from one guest to the next: its counters
// count within one order, and the next guest's figures show from the first frame that shows them,
// whether the order came straight after the last one or after the order closed.
TEST_F(GuestViewsTest, TheNextGuestNeverSeesAFigureOfThePreviousOne) {
    // One line costing cost, plus a discount and earned points. The total shown is cost minus
    // discount, e.g. 5000 - 100 = 4900.
    const auto order = [](const char* id, int cost, int discount, int earned) {
        const Json line{{"itemType", 1},
                        {"primary", {{"name", "Блюдо"}, {"quantity", 1}, {"price", cost}, {"cost", cost}}}};
        return Json{
            {"orderOpened", true},
            {"currentIikoScreen", "OrderEditScreen"},
            {"roundingRule", "None"},
            {"order",
             {{"id", id},
              {"orderItems", Json::array({line})},
              {"discountAmount", discount},
              {"status", "New"},
              {"loyalty",
               {{"orderPointsEarned", earned}, {"bonusEarnEnabled", true}, {"loyaltyEnabled", true}}}}}};
    };
    const QStringList counters{QStringLiteral("discountCounter"), QStringLiteral("totalCounter"),
                               QStringLiteral("bonusCounter")};
    // Every counter's figure on each frame drawn.
    std::vector<std::map<QString, double>> frames;
    // Stores the shown figure of each counter present on the frame. A counter not yet created is
    // absent from the map.
    const auto record = [&] {
        std::map<QString, double> frame;
        for (const QString& name : counters)
            if (const QQuickItem* counter = item(name))
                frame[name] = counter->property("shown").toDouble();
        frames.push_back(std::move(frame));
    };
    // Dereferences totalCounter unchecked; every caller waits for it first.
    const auto totalShown = [&] {
        return item(QStringLiteral("totalCounter"))->property("shown").toDouble();
    };
    const auto show = [](const Json& context) { applyContext(AppContext::fromJson(JsonReader(context))); };
    const Json closed{{"orderOpened", false}, {"currentIikoScreen", "MainScreen"}};

    struct Case {
        const char* what;
        bool closedBetween;
    };
    // Both passes use one window: the second finds m_window set and keeps the shell.
    for (const Case& c : {Case{"straight after", false}, Case{"after the order closed", true}}) {
        SCOPED_TRACE(c.what);
        show(order("a", 5000, 100, 250));
        if (!m_window)
            showAppShell();
        ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("totalCounter")) != nullptr; }));
        // Waits until the total has counted to 5000 - 100.
        ASSERT_TRUE(waitUntil([&] { return totalShown() == 4900; }, 10s));
        QTest::qWait(50); // the next context comes in a later turn of the event loop, as from the till
        // Within one order a changed figure counts: frames in between show figures of neither end.
        frames.clear();
        // Records the figures on each swapped frame until the disconnect below.
        const auto connection = QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, record);
        // Same id with a discount of 200: the total goes from 4900 to 4800, so some frame must
        // show a figure strictly between the two.
        show(order("a", 5000, 200, 250));
        ASSERT_TRUE(waitUntil([&] { return totalShown() == 4800; }, 10s));
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](auto& frame) {
            return frame[QStringLiteral("totalCounter")] < 4900 &&
                   frame[QStringLiteral("totalCounter")] > 4800;
        }));

        if (c.closedBetween) {
            show(closed);
            QTest::qWait(100);
        }
        frames.clear();
        // A new id ("b" straight after, "c" after closing) with total 300, no discount and 15
        // points. For 600 ms every frame must show exactly these, never a figure on the way from
        // the last order.
        show(order(c.closedBetween ? "c" : "b", 300, 0, 15));
        QTest::qWait(600);
        QObject::disconnect(connection);
        ASSERT_FALSE(frames.empty());
        for (const auto& frame : frames) {
            EXPECT_EQ(frame.at(QStringLiteral("totalCounter")), 300);
            EXPECT_EQ(frame.at(QStringLiteral("discountCounter")), 0);
            EXPECT_EQ(frame.at(QStringLiteral("bonusCounter")), 15);
        }
        // The text carries the figure and the currency sign after a space.
        EXPECT_EQ(item(QStringLiteral("totalCounter"))->property("text").toString(),
                  QStringLiteral("300 ₽"));
    }
}

TEST_F(GuestViewsTest, NamesAreShownAsTypedAndNeverFetchAnything) {
    LoopbackHttpServer spy;
    // The spy answers any path with a picture, so a fetch for the img name would show up in its
    // count.
    spy.answer(200, pngPicture(Qt::red));
    QFile file(sourcePath(QStringLiteral("tests/data/contexts/order_loyalty_client.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json order = Json::parse(file.readAll().toStdString());
    // Markup, an image tag, entities, a bare "<" inside text and a lone "<": each must be drawn
    // exactly as typed.
    const QStringList names{QStringLiteral("<b>Анна</b>"),
                            QStringLiteral("<img src=\"%1\">").arg(spy.url(QStringLiteral("/name.png"))),
                            QStringLiteral("Том &amp; Джерри"),
                            QStringLiteral("Борщ < 500 г"),
                            QStringLiteral("&lt;i&gt;Лена&lt;/i&gt;"),
                            QStringLiteral("<")};
    showAppShell();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        Json context = order;
        // The name goes into both the client's name and the last order line.
        context["order"]["client"]["name"] = name.toStdString();
        context["order"]["orderItems"].back()["primary"]["name"] = name.toStdString();
        applyContext(AppContext::fromJson(JsonReader(context)));
        // The client's name and the order line, each drawn as plain text.
        QList<QQuickItem*> shown;
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
            // Matches visible Text items whose text equals the name, ignoring case, so an
            // upper-cased order line still counts.
            if (at->inherits("QQuickText") && at->isVisible() &&
                at->property("text").toString().compare(name, Qt::CaseInsensitive) == 0)
                shown.push_back(at);
            for (QQuickItem* child : at->childItems())
                collect(child);
        };
        ASSERT_TRUE(waitUntil([&] {
            shown.clear();
            collect(m_window->contentItem());
            // At least two matches: the client's name and the order line.
            return shown.size() >= 2;
        })) << visibleTexts().join(QLatin1Char('|')).toStdString();
        for (const QQuickItem* text : shown)
            EXPECT_EQ(text->property("textFormat").toInt(), 0)
                << text->objectName().toStdString(); // Text.PlainText
    }
    // After all names, a short wait gives any pending fetch time to reach the spy.
    QTest::qWait(300);
    EXPECT_EQ(spy.requestCount(), 0);
    saveArtifact(QStringLiteral("names_as_typed"));
}

TEST_F(GuestViewsTest, TheIdleIndicatorInEveryDesign) {
    for (const DesignChoice& d : everyDesign) {
        SCOPED_TRACE((d.preset + d.theme).toStdString());
        usePreset(d.preset, d.theme);
        // Three pictures show dots, seven show a counter.
        for (const int pictures : {3, 7}) {
            QStringList names;
            for (int i = 0; i < pictures; ++i)
                names.push_back(i % 2 ? QStringLiteral("promo-green.png") + QStringLiteral("?%1").arg(i)
                                      : QStringLiteral("promo-blue.png") + QStringLiteral("?%1").arg(i));
            showIdle(names);
            const QString kind = pictures == 3 ? QStringLiteral("dots") : QStringLiteral("counter");
            // item(kind) is dereferenced inside the wait, so the indicator must exist once the
            // idle view shows.
            ASSERT_TRUE(waitUntil([&] { return item(kind)->isVisible(); }));
            saveArtifact(QStringLiteral("idle_%1_%2_%3").arg(d.preset, d.theme, kind));
        }
    }
}

// The panels as wide as the home screen's left column. The invitation of the anonymous panel shrinks
// until it fits beside the QR code (it is far taller than the panel in classic's large type).
TEST_F(GuestViewsTest, TheAnonymousPanelsQrCodeReadsBackInEveryDesign) {
    setContext(QStringLiteral("order_anonymous_guest.json"));
    // The QR data the context holds. The barcode read from the picture must equal it after the
    // reader's "QRCode: " prefix.
    const QString qrData = di.get<ServiceAppContext>().context()->order->loyalty.anonymousQrData;
    for (const DesignChoice& d : everyDesign) {
        SCOPED_TRACE((d.preset + d.theme).toStdString());
        usePreset(d.preset, d.theme);
        // A mid-grey ground and the column's width of 540.
        showQml(QStringLiteral("color: \"#808080\"\nWidgetAnonym { y: 20; width: 540 }"));
        const QImage picture = saveArtifact(QStringLiteral("anonym_%1_%2").arg(d.preset, d.theme));
        EXPECT_EQ(readBarcode(picture), QStringLiteral("QRCode: ") + qrData);
        EXPECT_TRUE(item(QStringLiteral("loyaltyText"))->isVisible());
        expectInside(QStringLiteral("WidgetAnonym"),
                     {QStringLiteral("greeting"), QStringLiteral("loyaltyText"), QStringLiteral("qrCode")});
    }
}

// On a screen smaller than the reference one: the parts stay in the panel, and the picture's round corners
// leave no trace of its square edge.
TEST_F(GuestViewsTest, TheClientPanelInEveryDesign) {
    // The client fixture is applied once; each design is then drawn over it.
    setContext(QStringLiteral("order_loyalty_client.json"));
    for (const DesignChoice& d : everyDesign) {
        SCOPED_TRACE((d.preset + d.theme).toStdString());
        usePreset(d.preset, d.theme);
        // 800x600 is the smaller screen.
        showQml(QStringLiteral("color: \"#808080\"\nWidgetClient { y: 20; width: 422 }"), {800, 600});
        EXPECT_TRUE(item(QStringLiteral("points"))->isVisible());
        EXPECT_TRUE(item(QStringLiteral("messageBlock"))->isVisible());
        const QImage picture = saveArtifact(QStringLiteral("client_%1_%2").arg(d.preset, d.theme));
        expectInside(QStringLiteral("WidgetClient"),
                     {QStringLiteral("WidgetProfileImage"), QStringLiteral("greeting"),
                      QStringLiteral("name"), QStringLiteral("pointsTotal"), QStringLiteral("message")});

        const auto* profile = item(QStringLiteral("WidgetProfileImage"));
        const QColor ground = profile->property("cornerColor").value<QColor>();
        // The profile picture's bounding square in scene pixels. right and bottom are the last
        // pixel column and row inside it. along is 12% of the side, e.g. int(84 × 0.12) = 10 px on
        // an 84 px square.
        const QRectF square = profile->mapRectToScene(QRectF(0, 0, profile->width(), profile->height()));
        const int left = int(std::floor(square.left())), right = int(std::ceil(square.right())) - 1;
        const int top = int(std::floor(square.top())), bottom = int(std::ceil(square.bottom())) - 1;
        const int along = int(square.width() * 0.12);
        // Pixels on and just beside the square's edges, near its corners: outside the circle.
        for (int d = -1; d <= 1; ++d) {
            for (const QPoint p : {QPoint(left + along, top + d), QPoint(right - along, top + d),
                                   QPoint(left + along, bottom - d), QPoint(right - along, bottom - d),
                                   QPoint(left + d, top + along), QPoint(left + d, bottom - along),
                                   QPoint(right - d, top + along), QPoint(right - d, bottom - along)}) {
                const QColor seen = picture.pixelColor(p);
                // The summed red, green and blue difference from the corner colour may be at most
                // 24, e.g. 8 per channel just passes.
                EXPECT_LE(std::abs(seen.red() - ground.red()) + std::abs(seen.green() - ground.green()) +
                              std::abs(seen.blue() - ground.blue()),
                          24)
                    << "at " << p.x() << "," << p.y() << ": " << seen.name().toStdString();
            }
        }
    }
}

TEST_F(GuestViewsTest, ThePaymentCardWidensToItsWidestLine) {
    QFile file(sourcePath(QStringLiteral("tests/data/contexts/payment_screen.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Json paid = Json::parse(file.readAll().toStdString());
    // A closed order and a very long client name: the message line grows, and the card must follow
    // it.
    paid["order"]["status"] = "Closed";
    paid["order"]["client"]["name"] = "Александра Константиновна Преображенская-Вознесенская";
    applyContext(AppContext::fromJson(JsonReader(paid)));
    showAppShell();
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("paidMark")) != nullptr; }));
    const QQuickItem* card = item(QStringLiteral("card"));
    const QQuickItem* message = item(QStringLiteral("paymentMessage"));
    // 30 scaled units of padding on each side. The card must match the message's natural width
    // plus both paddings within 1 px, and be wider than 350 scaled units.
    const double padding = 30 * di.get<ServiceDisplayScale>().scaleF();
    EXPECT_GT(card->width(), 350 * di.get<ServiceDisplayScale>().scaleF());
    EXPECT_NEAR(card->width(), message->implicitWidth() + 2 * padding, 1);
    // The message is drawn on one line, inside the card.
    EXPECT_LE(message->property("lineCount").toInt(), 1);
    saveArtifact(QStringLiteral("payment_wide"));
}

TEST_F(GuestViewsTest, ThePaymentCardWhilePayingAndOncePaidInEveryDesign) {
    for (const DesignChoice& d : everyDesign) {
        SCOPED_TRACE((d.preset + d.theme).toStdString());
        usePreset(d.preset, d.theme);
        setContext(QStringLiteral("payment_screen.json"));
        showAppShell();
        // While paying, the spinner shows and the points line does not.
        EXPECT_TRUE(item(QStringLiteral("spinner"))->isVisible());
        EXPECT_FALSE(item(QStringLiteral("pointsLine"))->isVisible());
        saveArtifact(QStringLiteral("payment_paying_%1_%2").arg(d.preset, d.theme));

        // The till closes the order: thanks with the points credited.
        QFile file(sourcePath(QStringLiteral("tests/data/contexts/payment_screen.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The same fixture read again, with only the status changed to Closed.
        Json paid = Json::parse(file.readAll().toStdString());
        paid["order"]["status"] = "Closed";
        applyContext(AppContext::fromJson(JsonReader(paid)));
        ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("paidMark"))->isVisible(); }));
        EXPECT_TRUE(item(QStringLiteral("pointsLine"))->isVisible());
        // The credited points as the fixture gives them, with a plus sign.
        EXPECT_EQ(item(QStringLiteral("pointsFigure"))->property("text").toString(), QStringLiteral("+13"));
        // A title of two lines keeps them apart: its line height is in pixels, about the font's size.
        auto* title = item(QStringLiteral("paymentTitle"));
        // E.g. for a 40 px font the line height must be at least 36.
        EXPECT_GE(title->property("lineHeight").toDouble(),
                  0.9 * title->property("font").value<QFont>().pixelSize());
        saveArtifact(QStringLiteral("payment_paid_%1_%2").arg(d.preset, d.theme));
    }
}

// A colour that a design file gives a role wins over the readable counterpart, down to a floor.
// Modern dark draws the order lines in colorBasicF0F0F0 (#202020), which does not read on the order
// panel (#490606) and gives way there to the light text role; a brand that sets it ("basic_1") keeps
// its colour, set through "color_styles" or through the preset object alike, where it reads at 1.5:1
// at least (#5A5A5A: 2.3:1); one that cannot be told from the panel (#5A2020: 1.2:1) gives way too.
TEST_F(GuestViewsTest, ARoleSetInTheDesignFileKeepsTheBrandsColour) {
    // Three variations on modern dark. Two set the brand colour, one through color_styles and one
    // through the preset object. The third sets a colour too close to the panel.
    const Json modernDark{{"preset", "modern"}, {"color_theme", "dark"}};
    Json styles = modernDark;
    styles["color_styles"] = {{"basic_1", "#5A5A5A"}};
    Json presetObject = modernDark;
    presetObject["design_config_modern"] = {{"basic_1", "#5A5A5A"}};
    Json belowTheFloor = modernDark;
    belowTheFloor["color_styles"] = {{"basic_1", "#5A2020"}};
    const struct {
        const char* how;
        Json design;
        QStringList brandRoles;
        QColor lineColour;
    } cases[] = {
        {"the theme alone", modernDark, {}, QColor(0xF0F0F0)},
        {"color_styles", styles, {QStringLiteral("colorBasicF0F0F0")}, QColor(0x5A5A5A)},
        {"the preset object", presetObject, {QStringLiteral("colorBasicF0F0F0")}, QColor(0x5A5A5A)},
        {"below the floor", belowTheFloor, {QStringLiteral("colorBasicF0F0F0")}, QColor(0xF0F0F0)},
    };
    setContext(QStringLiteral("order_loyalty_client.json"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        loadDesign(c.design);
        // brandColorRoles lists the roles the design file set, and the theme alone sets none.
        EXPECT_EQ(design().brandColorRoles(), c.brandRoles);
        showAppShell();
        QColor colour;
        ASSERT_TRUE(waitUntil([&] {
            // Looks for the order line by its exact text among the visible texts and takes the
            // colour of the last match.
            for (const Json& entry : VisibleTexts::collect(*m_window))
                if (entry["text"] == "КАПУЧИНО 0,3 Л")
                    colour = QColor(QString::fromStdString(entry["color"].get<std::string>()));
            return colour.isValid();
        }));
        EXPECT_EQ(colour.name(), c.lineColour.name());
    }
}
