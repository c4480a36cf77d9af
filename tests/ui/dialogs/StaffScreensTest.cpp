// What protects the staff screens of a screen that stands in front of guests: they close when left
// alone or when a new guest's order opens, and the settings PIN locks out guessing.
#include "DebugNavigation.h"
#include "DialogConnect.h"
#include "DialogSettingsPin.h"
#include "DialogSettingsPinState.h"
#include "DialogStatus.h"
#include "JsonReader.h"
#include "PinAttempts.h"
#include "Registry.h"
#include "ToolsFigma.h"
#include "ToolsNavigator.h"
#include "ToolsStorage.h"
#include "UiTestSupport.h"
#include "UiTimings.h"
#include "WidgetAlert.h"

#include <QFile>
#include <QTest>

using namespace std::chrono_literals;

namespace {
QCoro::Task<void> showAlert(WidgetAlert alert, bool isCancelable) {
    co_await alert.show(isCancelable);
}

QCoro::Task<void> askAccess(bool* granted) {
    *granted = co_await DialogSettingsPin::askAccess();
}

Json contextJson(const QString& file) {
    QFile text(sourcePath(QStringLiteral("tests/data/contexts/") + file));
    if (!text.open(QIODevice::ReadOnly))
        return Json();
    return Json::parse(text.readAll().toStdString());
}

QStringList routeNames() {
    QStringList names;
    for (const auto& route : di.get<ToolsNavigator>().routes())
        names.push_back(route.name);
    return names;
}
} // namespace

namespace {
// Both clocks of one run of the program, moved by the test.
class SetClock : public PinAttempts::Clock {
public:
    SetClock(qint64 wall, qint64 steady)
        : wall(wall)
        , steady(steady) {}
    qint64 wallMs() const override { return wall; }
    qint64 steadyMs() const override { return steady; }
    void pass(std::chrono::milliseconds time) {
        wall += time.count();
        steady += time.count();
    }
    qint64 wall;
    qint64 steady;
};
} // namespace

class StaffScreensTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto& timings = di.get<UiTimings>();
        // Long enough that the touches below, a quarter of it apart, keep the screens open also on a
        // loaded machine.
        timings.staffScreenTimeout = 2s;
        timings.pinLockout = 300ms;
        timings.pinLockoutLongest = 1000ms;
        link().pairing = [] { return std::optional<RootPayload>(); };
    }
    void TearDown() override {
        PinAttempts::setProcessClock(std::make_shared<PinAttempts::Clock>());
        di.get<ToolsNavigator>().clearBackStack();
        UiTest::TearDown();
    }
    bool waitForRoutes(const QStringList& names, std::chrono::milliseconds deadline = 5s) {
        return waitUntil([&] { return routeNames() == names; }, deadline);
    }

    std::vector<QCoro::Task<void>> running;
};

TEST_F(StaffScreensTest, LeftAloneTheyCloseAndSayWhyWhileATouchOrAKeyKeepsThemOpen) {
    showAppShell();
    running.push_back(DialogStatus::show());
    ASSERT_TRUE(waitForRoutes({QStringLiteral("status")}));
    // Someone keeps using the screen: well past the period, the dialog is still there.
    QQuickItem* message = item(QStringLiteral("message"));
    ASSERT_TRUE(message);
    for (int i = 0; i < 12; ++i) {
        QTest::qWait(250);
        if (i % 2)
            QTest::keyClick(m_window.get(), Qt::Key_Shift);
        else
            click(message);
    }
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("status")});
    ASSERT_TRUE(waitForRoutes({}, 10s));
    EXPECT_TRUE(
        logContains(QStringLiteral("StaffScreenGuard: closed [status] reason[no touch or key for 2000 ms]")));

    // The pairing dialog from the settings, with an alert over it: both go, the alert first.
    running.push_back(DialogConnect::show(true));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect")}));
    running.push_back(showAlert(WidgetAlert(QStringLiteral("Подключение")), true));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect"), QStringLiteral("alert")}));
    ASSERT_TRUE(waitForRoutes({}, 10s));
    EXPECT_TRUE(logContains(QStringLiteral("closed [alert, connect]")));

    // The pairing dialog of an unpaired screen is no staff screen, nor is an alert that cannot be
    // cancelled (the bootstrap's retrying error) over it.
    running.push_back(DialogConnect::show(false));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect")}));
    running.push_back(showAlert(WidgetAlert(QStringLiteral("Ошибка")), false));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect"), QStringLiteral("alert")}));
    QTest::qWait(2500);
    EXPECT_EQ(routeNames(), (QStringList{QStringLiteral("connect"), QStringLiteral("alert")}));
}

TEST_F(StaffScreensTest, ANewGuestClosesTheDiagnosticsAndTheUnpairingQuestionAnUpdateOfTheSameOrderDoesNot) {
    di.get<UiTimings>().staffScreenTimeout = 60s;
    link().settingsPin = [] { return QString(); };
    showAppShell();
    setContext(QStringLiteral("idle_promo_images.json"));
    running.push_back(DebugNavigation::openScreenDebug());
    ASSERT_TRUE(waitForRoutes({QStringLiteral("ScreenDebug")}));
    running.push_back(DebugNavigation::openScreenLogs());
    ASSERT_TRUE(waitForRoutes({QStringLiteral("ScreenDebug"), QStringLiteral("ScreenLogs")}));
    // No order yet: a new context alone closes nothing.
    setContext(QStringLiteral("idle_promo_images.json"));
    QTest::qWait(50);
    EXPECT_EQ(routeNames().size(), 2);

    // An open order after none.
    const Json order = contextJson(QStringLiteral("order_anonymous_guest.json"));
    applyContext(AppContext::fromJson(JsonReader(order)));
    ASSERT_TRUE(waitForRoutes({}));
    EXPECT_TRUE(logContains(QStringLiteral("closed [ScreenLogs, ScreenDebug] reason[order opened]")));

    // The cashier goes on with the same order: staff at the screen keep what they opened.
    running.push_back(DebugNavigation::openScreenDebug());
    ASSERT_TRUE(waitForRoutes({QStringLiteral("ScreenDebug")}));
    Json updated = order;
    updated["order"]["orderItems"].erase(0);
    updated["order"]["discountAmount"] = 10;
    updated["currentIikoScreen"] = "OrderPayScreen";
    applyContext(AppContext::fromJson(JsonReader(updated)));
    applyContext(AppContext::fromJson(JsonReader(order)));
    QTest::qWait(50);
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("ScreenDebug")});

    // The next guest's order, straight after the last one without a context between them.
    setContext(QStringLiteral("order_loyalty_client.json"));
    ASSERT_TRUE(waitForRoutes({}));

    // The status dialog's unpairing question goes the same way: a guest cannot confirm it.
    running.push_back(DialogStatus::unpair());
    ASSERT_TRUE(waitForRoutes({QStringLiteral("disconnect")}));
    setContext(QStringLiteral("idle_promo_images.json"));
    QTest::qWait(50);
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("disconnect")});
    setContext(QStringLiteral("order_loyalty_client.json"));
    ASSERT_TRUE(waitForRoutes({}));
}

// The context that the subscription ending a pairing brings is the till's state: a guest already at
// the till is no new arrival, and the status dialog confirming the pairing stays for the staff.
TEST_F(StaffScreensTest, TheStatusDialogAfterAPairingStaysWhenTheTillIsMidOrder) {
    di.get<UiTimings>().staffScreenTimeout = 60s;
    showAppShell();
    running.push_back(DialogStatus::show());
    ASSERT_TRUE(waitForRoutes({QStringLiteral("status")}));
    setContext(QStringLiteral("order_anonymous_guest.json"));
    QTest::qWait(100);
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("status")});
    saveArtifact(QStringLiteral("status_after_pairing_mid_order"));
    // The next guest closes it.
    setContext(QStringLiteral("order_loyalty_client.json"));
    ASSERT_TRUE(waitForRoutes({}));
}

// The design mock-up overlay is a staff tool: not kept over a restart, and gone with the staff
// screens, when left alone and when a new guest arrives.
TEST_F(StaffScreensTest, TheMockUpOverlayIsNotStoredAndEndsWithTheStaffScreens) {
    auto& storage = di.get<ToolsStorage>();
    auto& figma = di.get<ToolsFigma>();
    storage.putBool(ToolsFigma::figmaEnabledKey, true); // as an earlier version left it
    figma.init(QString());
    EXPECT_FALSE(figma.isFigmaEnabled());
    EXPECT_FALSE(storage.getBool(ToolsFigma::figmaEnabledKey, false));
    showAppShell();
    setContext(QStringLiteral("idle_promo_images.json"));

    figma.setFigmaEnabled(true);
    EXPECT_FALSE(storage.getBool(ToolsFigma::figmaEnabledKey, false));
    ASSERT_TRUE(waitUntil([&] { return !figma.isFigmaEnabled(); }, 10s));
    EXPECT_TRUE(logContains(
        QStringLiteral("StaffScreenGuard: closed [mock-up overlay] reason[no touch or key for 2000 ms]")));

    figma.setFigmaEnabled(true);
    setContext(QStringLiteral("order_anonymous_guest.json"));
    ASSERT_TRUE(waitUntil([&] { return !figma.isFigmaEnabled(); }));
    EXPECT_TRUE(
        logContains(QStringLiteral("StaffScreenGuard: closed [mock-up overlay] reason[order opened]")));
}

TEST(PinLockout, FiveWrongInARowLockAndEachFurtherOneDoublesUpToTheLongest) {
    const PinAttempts::Periods periods{30s, 15min};
    const std::vector<std::pair<int, std::chrono::milliseconds>> cases{
        {0, 0s}, {4, 0s}, {5, 30s}, {6, 60s}, {7, 120s}, {9, 480s}, {10, 900s}, {11, 900s}, {1000, 900s}};
    for (const auto& [failures, lockout] : cases)
        EXPECT_EQ(PinAttempts::lockoutAfter(failures, periods), lockout) << failures;
}

// A lock counts down with the time that passes, whatever is done to the wall clock, and never
// beyond the period earned.
TEST_F(StaffScreensTest, ALockHoldsWhateverTheClockDoes) {
    using namespace std::chrono;
    struct Case {
        const char* what;
        milliseconds clockSet; // the wall clock moved by this, 10 s into a 30 s lock
        bool restart;          // then the program starts again
        milliseconds left;     // what is left then
    };
    const std::vector<Case> cases{
        {"set back a day", -24h, false, 20s},
        {"set forward a day", 24h, false, 20s},
        {"restart", 0s, true, 20s},
        {"set back a day, then a restart: the period earned, no more", -24h, true, 30s},
    };
    const PinAttempts::Periods periods{30s, 15min};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clock = std::make_shared<SetClock>(1'800'000'000'000, 5'000);
        auto attempts = std::make_unique<PinAttempts>(periods, clock);
        attempts->succeed();
        for (int i = 0; i < 5; ++i)
            attempts->fail();
        EXPECT_EQ(attempts->lockLeft(), 30s);
        clock->pass(10s);
        EXPECT_EQ(attempts->lockLeft(), 20s);
        clock->wall += c.clockSet.count();
        if (c.restart) {
            // Another run: its monotonic clock starts anywhere.
            clock = std::make_shared<SetClock>(clock->wall, 77);
            attempts = std::make_unique<PinAttempts>(periods, clock);
        }
        EXPECT_EQ(attempts->lockLeft(), c.left);
        // It counts down from there and ends on time, a further restart giving nothing back.
        clock->pass(5s);
        EXPECT_EQ(attempts->lockLeft(), c.left - 5s);
        clock = std::make_shared<SetClock>(clock->wall, 123);
        attempts = std::make_unique<PinAttempts>(periods, clock);
        EXPECT_EQ(attempts->lockLeft(), c.left - 5s);
        clock->pass(c.left - 5s - 1ms);
        EXPECT_EQ(attempts->lockLeft(), 1ms);
        clock->pass(1ms);
        EXPECT_EQ(attempts->lockLeft(), 0ms);
    }
}

// The lock's time is the test's: it passes only when the test says so, however slow the machine.
TEST_F(StaffScreensTest, TheLockedPromptRefusesEvenTheRightPinShowsTheTimeLeftAndKeepsTheCount) {
    di.get<UiTimings>().staffScreenTimeout = 60s;
    const auto clock = std::make_shared<SetClock>(1'800'000'000'000, 0);
    PinAttempts::setProcessClock(clock);
    showAppShell();
    bool granted = false;
    running.push_back(askAccess(&granted));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("DialogSettingsPin")) != nullptr; }));
    auto* pin = item(QStringLiteral("DialogSettingsPin"))->findChild<DialogSettingsPinState*>();
    ASSERT_TRUE(pin);
    QTest::qWait(250); // the prompt's fade-in, for the picture
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(pin->isLocked()) << i;
        pin->setInput(QStringLiteral("1111"));
        pin->confirm();
    }
    ASSERT_TRUE(pin->isLocked());
    EXPECT_EQ(item(QStringLiteral("errorText"))->property("text").toString(),
              QStringLiteral("Повторите через 0:01"));
    saveArtifact(QStringLiteral("settings_pin_locked"));
    EXPECT_TRUE(logContains(QStringLiteral("wrong PIN, attempts in a row[5], locked for[300 ms]")));
    pin->setInput(QStringLiteral("2580"));
    pin->confirm();
    QTest::qWait(50);
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("settings_pin")}) << "the right PIN is refused too";

    // The lock ends by itself; one more wrong PIN doubles it.
    clock->pass(299ms);
    QTest::qWait(50);
    pin->confirm();
    EXPECT_TRUE(pin->isLocked());
    clock->pass(1ms);
    ASSERT_TRUE(waitUntil([&] { return !pin->isLocked(); }));
    EXPECT_EQ(pin->errorText(), QString());
    pin->setInput(QStringLiteral("1112"));
    pin->confirm();
    EXPECT_TRUE(logContains(QStringLiteral("attempts in a row[6], locked for[600 ms]")));

    // A prompt opened anew (as after a restart) reads the count and the lock from the store.
    DialogSettingsPinState reopened;
    EXPECT_TRUE(reopened.isLocked());
    EXPECT_EQ(PinAttempts({300ms, 1000ms}).failures(), 6);
    // The store's own line of the lock's end time is a timestamp, not digits typed.
    for (const QString& line : logLines()) {
        if (!line.contains(QStringLiteral("keyLockedUntil"))) {
            EXPECT_FALSE(line.contains(QStringLiteral("1111")) || line.contains(QStringLiteral("1112")))
                << line.toStdString();
        }
    }

    // The right PIN, once the wait is over, opens and forgives.
    clock->pass(600ms);
    ASSERT_TRUE(waitUntil([&] { return !pin->isLocked(); }));
    pin->setInput(QStringLiteral("2580"));
    pin->confirm();
    ASSERT_TRUE(waitUntil([&] { return granted; }));
    EXPECT_EQ(PinAttempts({300ms, 1000ms}).failures(), 0);
}
