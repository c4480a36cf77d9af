// What protects the staff screens of a screen that stands in front of guests: they close when left
// alone or when an order opens, and the settings PIN locks out guessing.
#include "DebugNavigation.h"
#include "DialogConnect.h"
#include "DialogSettingsPin.h"
#include "DialogSettingsPinState.h"
#include "DialogStatus.h"
#include "PinAttempts.h"
#include "Registry.h"
#include "ToolsNavigator.h"
#include "UiTestSupport.h"
#include "UiTimings.h"
#include "WidgetAlert.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
QCoro::Task<void> showAlert(WidgetAlert alert, bool isCancelable) {
    co_await alert.show(isCancelable);
}

QCoro::Task<void> askAccess(bool* granted) {
    *granted = co_await DialogSettingsPin::askAccess();
}

QStringList routeNames() {
    QStringList names;
    for (const auto& route : di.get<ToolsNavigator>().routes())
        names.push_back(route.name);
    return names;
}
} // namespace

class StaffScreensTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto& timings = di.get<UiTimings>();
        timings.staffScreenTimeout = 400ms;
        timings.pinLockout = 300ms;
        timings.pinLockoutLongest = 1000ms;
        link().pairing = [] { return std::optional<RootPayload>(); };
    }
    void TearDown() override {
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
    for (int i = 0; i < 8; ++i) {
        QTest::qWait(100);
        if (i % 2)
            QTest::keyClick(m_window.get(), Qt::Key_Shift);
        else
            click(message);
    }
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("status")});
    ASSERT_TRUE(waitForRoutes({}, 2s));
    EXPECT_TRUE(
        logContains(QStringLiteral("StaffScreenGuard: closed [status] reason[no touch or key for 400 ms]")));

    // The pairing dialog from the settings, with an alert over it: both go, the alert first.
    running.push_back(DialogConnect::show(true));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect")}));
    running.push_back(showAlert(WidgetAlert(QStringLiteral("Подключение")), true));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect"), QStringLiteral("alert")}));
    ASSERT_TRUE(waitForRoutes({}, 2s));
    EXPECT_TRUE(logContains(QStringLiteral("closed [alert, connect]")));

    // The pairing dialog of an unpaired screen is no staff screen, nor is an alert that cannot be
    // cancelled (the bootstrap's retrying error) over it.
    running.push_back(DialogConnect::show(false));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect")}));
    running.push_back(showAlert(WidgetAlert(QStringLiteral("Ошибка")), false));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect"), QStringLiteral("alert")}));
    QTest::qWait(800);
    EXPECT_EQ(routeNames(), (QStringList{QStringLiteral("connect"), QStringLiteral("alert")}));
}

TEST_F(StaffScreensTest, AnOpenOrderClosesTheDiagnosticsAndTheUnpairingQuestion) {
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

    setContext(QStringLiteral("order_anonymous_guest.json"));
    ASSERT_TRUE(waitForRoutes({}));
    EXPECT_TRUE(logContains(QStringLiteral("closed [ScreenLogs, ScreenDebug] reason[order opened]")));

    // The status dialog's unpairing question goes the same way: a guest cannot confirm it.
    running.push_back(DialogStatus::unpair());
    ASSERT_TRUE(waitForRoutes({QStringLiteral("disconnect")}));
    setContext(QStringLiteral("order_loyalty_client.json"));
    ASSERT_TRUE(waitForRoutes({}));
}

TEST(PinLockout, FiveWrongInARowLockAndEachFurtherOneDoublesUpToTheLongest) {
    const PinAttempts::Periods periods{30s, 15min};
    const std::vector<std::pair<int, std::chrono::milliseconds>> cases{
        {0, 0s}, {4, 0s}, {5, 30s}, {6, 60s}, {7, 120s}, {9, 480s}, {10, 900s}, {11, 900s}, {1000, 900s}};
    for (const auto& [failures, lockout] : cases)
        EXPECT_EQ(PinAttempts::lockoutAfter(failures, periods), lockout) << failures;
}

TEST_F(StaffScreensTest, TheLockedPromptRefusesEvenTheRightPinShowsTheTimeLeftAndKeepsTheCount) {
    di.get<UiTimings>().staffScreenTimeout = 60s;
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
        if (!line.contains(QStringLiteral("keyLockedUntil")))
            EXPECT_FALSE(line.contains(QStringLiteral("1111")) || line.contains(QStringLiteral("1112")))
                << line.toStdString();
    }

    // The right PIN, once the wait is over, opens and forgives.
    ASSERT_TRUE(waitUntil([&] { return !pin->isLocked(); }));
    pin->setInput(QStringLiteral("2580"));
    pin->confirm();
    ASSERT_TRUE(waitUntil([&] { return granted; }));
    EXPECT_EQ(PinAttempts({300ms, 1000ms}).failures(), 0);
}
