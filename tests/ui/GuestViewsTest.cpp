#include "AppContext.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "UiTestSupport.h"
#include "UiTimings.h"

#include <QFile>
#include <QFont>
#include <QTest>

using namespace std::chrono_literals;

// The idle carousel, the guest panels and the payment card drawn off screen in every design; each
// picture is kept as a test artifact.
class GuestViewsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        di.get<UiTimings>().carouselPeriod = 400ms;
        di.get<UiTimings>().carouselTurn = 100ms;
        m_server.answer(QStringLiteral("/promo-red.png"), 200, pngPicture(Qt::red));
        m_server.answer(QStringLiteral("/promo-green.png"), 200, pngPicture(Qt::green));
        m_server.answer(QStringLiteral("/promo-blue.png"), 200, pngPicture(Qt::blue));
        m_server.answer(QStringLiteral("/promo-broken.png"), 500, QByteArray("{}"));
    }
    void showIdle(const QStringList& names) {
        Json images = Json::array();
        for (const QString& name : names)
            images.push_back(m_server.url(QLatin1Char('/') + name).toStdString());
        di.get<ServiceAppContext>().setContext(AppContext::fromJson(JsonReader(Json{
            {"greetingPromoImages", images}, {"orderOpened", false}, {"currentIikoScreen", "MainScreen"}})));
        showQml(QStringLiteral("WidgetIdle { anchors.fill: parent }"));
    }
    QColor centre() const {
        const QImage picture = m_window->grabWindow();
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    }
    int indicatorCount() const {
        return item(QStringLiteral("WidgetSliderIndicator"))->property("count").toInt();
    }

    LoopbackHttpServer m_server;
};

TEST_F(GuestViewsTest, TheCarouselTurnsAndABrokenPictureDropsOutWithItsDot) {
    showIdle({QStringLiteral("promo-red.png"), QStringLiteral("promo-broken.png"),
              QStringLiteral("promo-green.png"), QStringLiteral("promo-blue.png")});
    ASSERT_TRUE(waitUntil([&] { return indicatorCount() == 3; }));
    EXPECT_TRUE(di.get<ServiceAppContext>().failedImageUrls().contains(
        m_server.url(QStringLiteral("/promo-broken.png"))));
    EXPECT_TRUE(
        logContains(QStringLiteral("Failed show ") + m_server.url(QStringLiteral("/promo-broken.png"))));
    EXPECT_TRUE(item(QStringLiteral("dots"))->isVisible());
    ASSERT_TRUE(waitUntil([&] { return centre() == QColor(Qt::red); }));
    saveArtifact(QStringLiteral("idle_first_page"));
    // Red, green, blue, and round again to red.
    for (const QColor next : {QColor(Qt::green), QColor(Qt::blue), QColor(Qt::red), QColor(Qt::green)})
        ASSERT_TRUE(waitUntil([&] { return centre() == next; }, 2s)) << next.name().toStdString();
}

TEST_F(GuestViewsTest, WithEveryPictureBrokenTheHomeScreenShowsTheOrderLayout) {
    Json images = Json::array({m_server.url(QStringLiteral("/promo-broken.png")).toStdString(),
                               m_server.url(QStringLiteral("/promo-broken.png?again")).toStdString()});
    di.get<ServiceAppContext>().setContext(
        AppContext::fromJson(JsonReader(Json{{"greetingPromoImages", images}, {"orderOpened", false}})));
    showAppShell();
    EXPECT_TRUE(item(QStringLiteral("WidgetIdle")));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("HomeScreen_ScaffoldKey"))->isVisible(); }));
    EXPECT_FALSE(item(QStringLiteral("WidgetIdle")));
    EXPECT_EQ(di.get<ServiceAppContext>().failedImageUrls().size(), 2);
}

TEST_F(GuestViewsTest, TheIdleIndicatorInEveryDesign) {
    for (const DesignChoice& d : everyDesign) {
        SCOPED_TRACE((d.preset + d.theme).toStdString());
        usePreset(d.preset, d.theme);
        for (const int pictures : {3, 7}) {
            QStringList names;
            for (int i = 0; i < pictures; ++i)
                names.push_back(i % 2 ? QStringLiteral("promo-green.png") + QStringLiteral("?%1").arg(i)
                                      : QStringLiteral("promo-blue.png") + QStringLiteral("?%1").arg(i));
            showIdle(names);
            const QString kind = pictures == 3 ? QStringLiteral("dots") : QStringLiteral("counter");
            ASSERT_TRUE(waitUntil([&] { return item(kind)->isVisible(); }));
            saveArtifact(QStringLiteral("idle_%1_%2_%3").arg(d.preset, d.theme, kind));
        }
    }
}

TEST_F(GuestViewsTest, TheAnonymousPanelsQrCodeReadsBackInEveryDesign) {
    setContext(QStringLiteral("order_anonymous_guest.json"));
    const QString qrData = di.get<ServiceAppContext>().context()->order->loyalty.anonymousQrData;
    for (const DesignChoice& d : everyDesign) {
        SCOPED_TRACE((d.preset + d.theme).toStdString());
        usePreset(d.preset, d.theme);
        showQml(QStringLiteral("color: \"#808080\"\nWidgetAnonym { x: 10; y: 10; width: 520 }"), {540, 240});
        const QImage picture = saveArtifact(QStringLiteral("anonym_%1_%2").arg(d.preset, d.theme));
        EXPECT_EQ(readBarcode(picture), QStringLiteral("QRCode: ") + qrData);
        EXPECT_TRUE(item(QStringLiteral("loyaltyText"))->isVisible());
    }
}

TEST_F(GuestViewsTest, TheClientPanelInEveryDesign) {
    setContext(QStringLiteral("order_loyalty_client.json"));
    for (const DesignChoice& d : everyDesign) {
        SCOPED_TRACE((d.preset + d.theme).toStdString());
        usePreset(d.preset, d.theme);
        showQml(QStringLiteral("color: \"#808080\"\nWidgetClient { x: 10; y: 10; width: 520 }"), {540, 240});
        EXPECT_TRUE(item(QStringLiteral("points"))->isVisible());
        EXPECT_TRUE(item(QStringLiteral("messageBlock"))->isVisible());
        saveArtifact(QStringLiteral("client_%1_%2").arg(d.preset, d.theme));
    }
}

TEST_F(GuestViewsTest, ThePaymentCardWhilePayingAndOncePaidInEveryDesign) {
    for (const DesignChoice& d : everyDesign) {
        SCOPED_TRACE((d.preset + d.theme).toStdString());
        usePreset(d.preset, d.theme);
        setContext(QStringLiteral("payment_screen.json"));
        showAppShell();
        EXPECT_TRUE(item(QStringLiteral("spinner"))->isVisible());
        EXPECT_FALSE(item(QStringLiteral("pointsLine"))->isVisible());
        saveArtifact(QStringLiteral("payment_paying_%1_%2").arg(d.preset, d.theme));

        // The till closes the order: thanks with the points credited.
        QFile file(sourcePath(QStringLiteral("tests/data/contexts/payment_screen.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Json paid = Json::parse(file.readAll().toStdString());
        paid["order"]["status"] = "Closed";
        di.get<ServiceAppContext>().setContext(AppContext::fromJson(JsonReader(paid)));
        ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("paidMark"))->isVisible(); }));
        EXPECT_TRUE(item(QStringLiteral("pointsLine"))->isVisible());
        EXPECT_EQ(item(QStringLiteral("pointsFigure"))->property("text").toString(), QStringLiteral("+13"));
        // A title of two lines keeps them apart: its line height is in pixels, about the font's size.
        auto* title = item(QStringLiteral("paymentTitle"));
        EXPECT_GE(title->property("lineHeight").toDouble(),
                  0.9 * title->property("font").value<QFont>().pixelSize());
        saveArtifact(QStringLiteral("payment_paid_%1_%2").arg(d.preset, d.theme));
    }
}
