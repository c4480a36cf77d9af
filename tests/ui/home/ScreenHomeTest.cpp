/*
 * Tests how the home screen brings up its terminal link and how its view follows the context. The
 * fixture replaces each link function with a lambda over its own flags, so the back end stays down
 * until a test sets backEndUp, and counts token, connect and timer calls. Bootstrap tests start
 * onFirstFrame or checkConfig and watch the navigator's routes, the log and an ErrorReporter.
 * Other tests read the state's flags, drive double taps through the real window, and inspect the
 * diagnostics payload.
 */
#include "ConnectResponse.h"
#include "DebugPayload.h"
#include "ErrorReporter.h"
#include "Registry.h"
#include "ScreenHomeState.h"
#include "ServiceAppContext.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"
#include "ToolsNavigator.h"
#include "UiTestSupport.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <stdexcept>

namespace {
// The co_return keeps this a coroutine, so the exception is held in the task and reaches whoever
// awaits it rather than the caller.
QCoro::Task<void> failWith(QString text) {
    throw std::runtime_error(text.toStdString());
    co_return;
}
QCoro::Task<void> succeed() {
    co_return;
}

// Keeps every reported error text in the order it arrived, so a test can check exactly one report
// per step.
struct ReportCollector : ErrorReporter {
    void capture(const ErrorReport& report) override { texts.push_back(report.errorText); }
    QStringList texts;
};
} // namespace

// A terminal link whose back end is down until `backEndUp`, and which counts the calls it gets.
class ScreenHomeTest : public UiTest {
protected:
    // The link counts as operational only after a successful subscribe and while an app context
    // exists.
    void SetUp() override {
        UiTest::SetUp();
        link().isPaired = [this] { return paired; };
        link().hasToken = [this] { return hasToken; };
        link().isOperational = [this] {
            return subscribed && di.get<ServiceAppContext>().context() != nullptr;
        };
        // A fetch leaves a token only if the back end is up, so a later step still finds none
        // while it is down.
        link().getNewToken = [this] {
            ++tokenCalls;
            hasToken = backEndUp;
            return backEndUp ? succeed() : failWith(QStringLiteral("token service unreachable"));
        };
        link().sendConnect = [this] {
            ++connectCalls;
            return backEndUp ? succeed() : failWith(QStringLiteral("Connection refused"));
        };
        // Only a successful subscribe marks the link subscribed, and that is what stops the
        // retries.
        link().sendSubscribe = [this] {
            subscribed = backEndUp;
            return backEndUp ? succeed() : failWith(QStringLiteral("subscribe failed"));
        };
        link().startSubscriptionTimer = [this] { ++timerRestarts; };
    }
    QStringList routeNames() const {
        QStringList names;
        for (const auto& route : di.get<ToolsNavigator>().routes())
            names.push_back(route.name);
        return names;
    }

    // By default the terminal is paired and has a token, but the back end is down.
    bool paired = true;
    bool hasToken = true;
    bool backEndUp = false;
    bool subscribed = false;
    int tokenCalls = 0;
    int connectCalls = 0;
    int timerRestarts = 0;
};

// An unpaired terminal gets only the pairing route, which cannot be cancelled. No token or connect
// call is made.
TEST_F(ScreenHomeTest, WithoutPairingThePairingDialogOpensAndNothingIsSent) {
    paired = false;
    hasToken = false;
    showAppShell();
    ScreenHomeState state;
    state.onFirstFrame();
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("DialogConnect")) != nullptr; }));
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("connect")});
    EXPECT_FALSE(di.get<ToolsNavigator>().routes()[0].isCancelable);
    EXPECT_EQ(tokenCalls + connectCalls, 0);
    saveArtifact(QStringLiteral("dialog_connect_placeholder"));
}

// Clearing the stored pairing opens the dialog by itself, without any call to onFirstFrame.
TEST_F(ScreenHomeTest, ClearingThePairingOpensThePairingDialogOnce) {
    di.registerLazySingleton<ServicePayloads>([] { return std::make_shared<ServicePayloads>(); });
    RootPayload pairing;
    pairing.payload.connection.terminalId = QStringLiteral("pos-1");
    di.get<ServicePayloads>().setData(pairing);
    showAppShell();
    ScreenHomeState state;
    di.get<ServicePayloads>().clear();
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("DialogConnect")) != nullptr; }));
    // The bootstrap's own unpaired branch finds the dialog open; a second clear changes nothing.
    paired = false;
    // The short wait lets any queued reaction to the second clear run before the routes are
    // checked.
    await(state.checkConfig());
    di.get<ServicePayloads>().clear();
    QTest::qWait(50);
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("connect")});
    EXPECT_FALSE(di.get<ToolsNavigator>().routes()[0].isCancelable);
}

// Removing the pairing must also drop the app context, so neither the client's name nor a dish
// stays visible.
TEST_F(ScreenHomeTest, UnpairingTakesThePreviousGuestsOrderAndNameOffTheScreen) {
    di.registerLazySingleton<ServicePayloads>([] { return std::make_shared<ServicePayloads>(); });
    RootPayload pairing;
    pairing.payload.connection.terminalId = QStringLiteral("pos-1");
    di.get<ServicePayloads>().setData(pairing);
    showAppShell();
    setContext(QStringLiteral("order_loyalty_client.json"));
    // The match ignores case, so text shown in capitals still counts.
    const auto shows = [&](const QString& text) {
        return visibleTexts().filter(text, Qt::CaseInsensitive).size() > 0;
    };
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("Анна")) && shows(QStringLiteral("Сыр бри")); }))
        << visibleTexts().join(QLatin1Char('|')).toStdString();

    di.get<ServicePayloads>().clear();
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("DialogConnect")) != nullptr; }));
    ASSERT_TRUE(
        waitUntil([&] { return !shows(QStringLiteral("Анна")) && !shows(QStringLiteral("Сыр бри")); }));
    EXPECT_EQ(di.get<ServiceAppContext>().context(), nullptr);
}

// Each failed attempt leaves exactly one alert route. Once the back end is up, the link subscribes
// and the alert is closed. The 400 ms wait confirms that no further connect attempt follows.
TEST_F(ScreenHomeTest, TheBootstrapRetriesBehindItsAlertUntilTheBackEndComesUp) {
    showAppShell();
    ScreenHomeState state;
    state.onFirstFrame();
    ASSERT_TRUE(waitUntil([&] { return routeNames() == QStringList{QStringLiteral("alert")}; }));
    EXPECT_TRUE(logContains(QStringLiteral("Failed connect to terminals")));
    // The alert presses itself after its (shortened) ten seconds: a second attempt, still down.
    ASSERT_TRUE(waitUntil([&] { return connectCalls >= 2; }));
    ASSERT_TRUE(waitUntil([&] { return routeNames() == QStringList{QStringLiteral("alert")}; }));

    backEndUp = true;
    ASSERT_TRUE(waitUntil([&] { return subscribed; }));
    ASSERT_TRUE(waitUntil([&] { return di.get<ToolsNavigator>().depth() == 0; }));
    const int attempts = connectCalls;
    QTest::qWait(400);
    EXPECT_EQ(connectCalls, attempts);
}

// The cases fail at successive steps. Without a token the fetch fails; with a token the connect
// fails; with connect made to succeed the subscribe fails. Each case must leave one alert, one log
// line and exactly one report with the thrown text.
TEST_F(ScreenHomeTest, EachFailedBootstrapStepIsLoggedReportedAndShowsTheAlert) {
    struct Case {
        bool hasToken;
        bool connects;
        const char* logged;
        const char* reported;
    };
    const std::vector<Case> cases{
        {false, false, "Failed get new token", "token service unreachable"},
        {true, false, "Failed connect to terminals", "Connection refused"},
        {true, true, "Failed subscribe to updates", "subscribe failed"},
    };
    auto reporter = std::make_shared<ReportCollector>();
    di.registerSingleton<ErrorReporter>(reporter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        hasToken = c.hasToken;
        // The replaced connect stays in place for later cases, which is why the succeeding case
        // comes last.
        if (c.connects)
            link().sendConnect = [] { return succeed(); };
        reporter->texts.clear();
        ScreenHomeState state;
        auto running = state.checkConfig();
        ASSERT_TRUE(waitUntil([&] { return di.get<ToolsNavigator>().depth() == 1; }));
        EXPECT_TRUE(logContains(QString::fromUtf8(c.logged)));
        EXPECT_EQ(reporter->texts, QStringList{QString::fromUtf8(c.reported)});
        // The alert is cleared before the task is awaited, so each case starts from an empty
        // stack.
        di.get<ToolsNavigator>().clearBackStack();
        await(std::move(running));
    }
    // Only the first case starts without a token.
    EXPECT_EQ(tokenCalls, 1); // only the step without a token fetched one
}

// A subscribed link that has a context skips connecting. It restarts the subscription timer once,
// opens no route and logs that the bootstrap error is skipped.
TEST_F(ScreenHomeTest, AWorkingLinkSkipsTheBootstrapAndItsErrors) {
    subscribed = true;
    setContext(QStringLiteral("order_anonymous_guest.json"));
    ScreenHomeState state;
    await(state.checkConfig());
    EXPECT_EQ(connectCalls, 0);
    EXPECT_EQ(timerRestarts, 1);
    EXPECT_EQ(di.get<ToolsNavigator>().depth(), 0);
    EXPECT_TRUE(
        logContains(QStringLiteral("checkConfig: контекст уже обновляется, bootstrap-ошибку пропускаем")));
}

// The context is cleared before each case. Idle is true only with promo images that did not fail.
// A client shows on the loyalty order and the payment screen, and payment shows on the payment
// screen and the paid order.
TEST_F(ScreenHomeTest, TheViewFollowsTheContext) {
    struct Case {
        QString context; // empty: no context
        bool failImages;
        bool idle;
        bool client;
        bool payment;
    };
    const std::vector<Case> cases{
        {QString(), false, false, false, false},
        {QStringLiteral("idle_promo_images.json"), false, true, false, false},
        {QStringLiteral("idle_promo_images.json"), true, false, false, false},
        {QStringLiteral("order_anonymous_guest.json"), false, false, false, false},
        {QStringLiteral("order_loyalty_client.json"), false, false, true, false},
        {QStringLiteral("payment_screen.json"), false, false, true, true},
        {QStringLiteral("order_paid.json"), false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context.toStdString());
        di.get<ServiceAppContext>().clear();
        if (!c.context.isEmpty())
            setContext(c.context);
        if (c.failImages) {
            // Marking every greeting image as failed is enough to turn the idle view off.
            for (const QString& url : di.get<ServiceAppContext>().context()->greetingPromoImages)
                di.get<ServiceAppContext>().addFailedImageUrl(url);
        }
        ScreenHomeState state;
        EXPECT_EQ(state.isIdle(), c.idle);
        EXPECT_EQ(state.hasClient(), c.client);
        EXPECT_EQ(state.showPayment(), c.payment);
    }
}

// Each context change rebuilds the two panels and logs one screen-parameter line, so two changes
// add exactly two lines.
TEST_F(ScreenHomeTest, EveryBuildOfTheTwoPanelsLogsTheScreenParameters) {
    showAppShell();
    const auto lines = [] {
        return logLines()
            .filter(QStringLiteral("ScreenParams isWideScreen[true] width[1024] height[768]"))
            .size();
    };
    const auto first = lines();
    setContext(QStringLiteral("order_anonymous_guest.json"));
    setContext(QStringLiteral("payment_screen.json"));
    EXPECT_EQ(lines(), first + 2);
}

// One double tap shows the controls, which hide again by themselves within two seconds. Two taps
// in a row turn them off again, and they stay off.
TEST_F(ScreenHomeTest, DoubleTapShowsTheStaffControlsForAWhile) {
    ScreenHomeState state;
    state.onDoubleTap();
    EXPECT_TRUE(state.showSettings());
    ASSERT_TRUE(waitUntil([&] { return !state.showSettings(); }, std::chrono::seconds(2)));

    state.onDoubleTap();
    state.onDoubleTap();
    EXPECT_FALSE(state.showSettings());
    QTest::qWait(150);
    EXPECT_FALSE(state.showSettings());
}

// Binds the link to the real terminal service, loaded with a registration whose config holds a
// PIN. The text must start with the terminal id, show the PIN masked and never its digits, include
// the order, and end with the empty start payload.
TEST_F(ScreenHomeTest, TheDiagnosticsPayloadHidesThePinOfTheRegistration) {
    // The link functions start-up binds, over a registration whose PIN sits under "data".
    di.registerLazySingleton<ServiceTerminals>([] { return std::make_shared<ServiceTerminals>(); });
    di.get<ServiceTerminals>().init();
    di.get<ServiceTerminals>().setData(ConnectResponse::fromJson(JsonReader(JsonReader::parse(QStringLiteral(
        R"({"id":"c","number":1,"rabbit_mq_config":{"host":"h","port":"1","vhost":"/","user":"u","password":"p"},)"
        R"("config":{"data":{"session_timeout_minutes":5,"settings_pin":"8642"}},"attributes":[],"tasks":[]})")))));
    const ScreenHomeLink services = ScreenHomeLink::fromServices(std::nullopt);
    link().terminalId = services.terminalId;
    link().terminalConfig = services.terminalConfig;
    link().startPayloadData = services.startPayloadData;
    setContext(QStringLiteral("order_anonymous_guest.json"));
    ScreenHomeState state;
    const auto payload = state.onDebugTap().value<std::shared_ptr<const DebugPayload>>();
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->name(), "ScreenHomeState");
    const QString text = payload->toFilteredText(QString());
    EXPECT_TRUE(text.startsWith(QStringLiteral("\nterminalId:\nterminalId: %1\nconfig:\n")
                                    .arg(di.get<ServiceTerminals>().terminalId())))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("settings_pin: ***"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("8642")));
    EXPECT_TRUE(text.contains(QStringLiteral("order  {")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nstartPayloadData:\nstartPayloadData: null")));
}

// The staff double tap counts wherever it lands: on the order list, which takes presses to
// scroll, and on a bare panel; by mouse and by touch, where Qt also makes a mouse press of each
// touch. Single taps, and two taps far apart, do nothing.
TEST_F(ScreenHomeTest, ADoubleTapAnywhereTogglesTheStaffControls) {
    // Two hundred lines make the order list long enough to take presses for scrolling.
    setContext(QStringLiteral("order_200_lines.json"));
    showAppShell();
    QQuickItem* home = item(QStringLiteral("ScreenHome"));
    auto* state = home->property("controller").value<ScreenHomeState*>();
    ASSERT_TRUE(state);
    // The spy counts the QML item's own doubleTapped signal, separately from the settings flag.
    QSignalSpy doubleTaps(home, SIGNAL(doubleTapped()));
    const auto centreOf = [&](const char* name) {
        QQuickItem* target = item(QString::fromLatin1(name));
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    };
    const QPoint list = centreOf("orderLines");
    const QPoint title = centreOf("orderTitle");
    std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    // One tap is a press and a release at the same point.
    const auto touch = [&](QPoint where) {
        QTest::touchEvent(m_window.get(), screen.get()).press(0, where);
        QTest::touchEvent(m_window.get(), screen.get()).release(0, where);
    };
    // The waits below exceed the platform's double-click interval, so those taps cannot pair up.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();

    // A mouse double click counts on the scrollable list and on a plain panel alike.
    QTest::mouseDClick(m_window.get(), Qt::LeftButton, {}, list);
    EXPECT_TRUE(state->showSettings());
    QTest::mouseDClick(m_window.get(), Qt::LeftButton, {}, title);
    EXPECT_EQ(doubleTaps.size(), 2);

    // Two touches 50 ms apart make one double tap, even though Qt also turns each touch into a
    // mouse press.
    touch(list);
    QTest::qWait(50);
    touch(list);
    EXPECT_EQ(doubleTaps.size(), 3) << "each touch counts once";

    // (QTest's mouse events run on a clock of their own, so from here on only touches.)
    QTest::qWait(interval + 50);
    touch(list);
    QTest::qWait(interval + 50);
    touch(list);
    QTest::qWait(50);
    // The last two touches fall within the interval but on different items, so they do not pair
    // either.
    touch(title);
    EXPECT_EQ(doubleTaps.size(), 3) << "single taps, and two taps far apart, are no double tap";
}
