/*
 * Tests WidgetAlert on the application shell: the countdown badge and its automatic button press,
 * a tap callback that runs once, the close value of each button and of the backdrop, closing on a
 * new context depending on the link's state, and how the error display, toast and progress
 * services reach the screen. Each alert is started through showAlert, a coroutine that fills an
 * Outcome. The test polls that Outcome with waitUntil while the returned task is kept in a local
 * `running` for the whole test.
 */
#include "DefaultErrorAlerts.h"
#include "EventAppContextChanged.h"
#include "Registry.h"
#include "ToolsErrorDisplay.h"
#include "ToolsEventBus.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "UiTestSupport.h"
#include "WidgetAlert.h"
#include "WidgetAlertState.h"

#include <QTest>

namespace {
// Tests read value only after done is true; an alert closed without a result leaves value as an
// invalid QVariant.
struct Outcome {
    bool done = false;
    QVariant value;
};

// The result is stored before done is set, so a waiter that sees done also sees the value. The
// alert is taken by value, so later edits to the caller's alert don't reach the one being shown.
QCoro::Task<void> showAlert(WidgetAlert alert, bool cancelable, Outcome* outcome) {
    outcome->value = co_await alert.show(cancelable);
    outcome->done = true;
}
} // namespace

class AlertTest : public UiTest {
protected:
    // Stays nullptr until the alert item and its state exist, so tests use it as the sign that the
    // alert has opened.
    WidgetAlertState* alertState() {
        auto* alert = item(QStringLiteral("WidgetAlert"));
        return alert ? alert->findChild<WidgetAlertState*>() : nullptr;
    }
    // An empty string when no countdown label is on screen.
    QString badge() {
        auto* text = item(QStringLiteral("countdownText"));
        return text ? text->property("text").toString() : QString();
    }
};

// errorRetry with its default timing starts the badge at 0:10, hides the close button, and after
// the countdown presses the retry button once and leaves the navigator empty.
TEST_F(AlertTest, CountdownShowsTheTimeLeftAndPressesTheButtonOnce) {
    showAppShell();
    int retries = 0;
    Outcome outcome;
    auto running = showAlert(
        WidgetAlert::errorRetry(QStringLiteral("connection refused"), [&] { ++retries; }), false, &outcome);
    ASSERT_TRUE(waitUntil([&] { return alertState() != nullptr; }));
    EXPECT_EQ(badge(), QStringLiteral("0:10"));
    EXPECT_TRUE(item(QStringLiteral("countdownBadge"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("WidgetGeneralDialog_Close"))->isVisible());
    // Seeing 0:09 shows that the badge is updated on each tick, not only at the end.
    ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral("0:09"); }));

    // Ten ticks of the (shortened) second press the button.
    ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(di.get<ToolsNavigator>().depth(), 0);
    EXPECT_TRUE(logContains(QStringLiteral("WidgetAlert: Создано окно ошибки. title[Что-то пошло не так] "
                                           "message[null] debugMessage[connection refused]")));
    // Waiting after the close shows that no later tick presses the button a second time.
    QTest::qWait(100);
    EXPECT_EQ(retries, 1);
}

TEST_F(AlertTest, TappingACountingAlertStopsTheCountdownAndRunsTheCallbackOnce) {
    showAppShell();
    int taps = 0;
    WidgetAlert alert(QStringLiteral("Повторить?"));
    alert.onButtonTap = [&] { ++taps; };
    alert.onButtonTapResult = QStringLiteral("true");
    // formatCountdown(1000) gives 16 minutes and 40 seconds, so the first badge text begins with
    // "16:".
    alert.autoTapButtonAfter = std::chrono::seconds(1000);
    Outcome outcome;
    auto running = showAlert(alert, true, &outcome);
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("primaryButton")) != nullptr; }));
    QTest::qWait(300); // the dialog's fade-in
    auto* button = item(QStringLiteral("primaryButton"));
    EXPECT_TRUE(badge().startsWith(QStringLiteral("16:")));
    // Two quick clicks must still run the callback once and close the alert with
    // onButtonTapResult.
    click(button);
    click(button);
    ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, QVariant(QStringLiteral("true")));
    // The pause gives a late second handling of the tap time to show up before taps is checked.
    QTest::qWait(150);
    EXPECT_EQ(taps, 1);
}

// Each case closes a cancelable alert without its primary button, so onButtonTap never runs. The
// secondary button gives an invalid QVariant. The close button and the backdrop give the bool
// true, not the string set in onButtonTapResult.
TEST_F(AlertTest, CloseValuesOfTheButtonsAndTheBackdrop) {
    struct Case {
        QString press;
        QVariant expected;
    };
    const std::vector<Case> cases{{QStringLiteral("secondaryButton"), QVariant()},
                                  {QStringLiteral("WidgetGeneralDialog_Close"), QVariant(true)},
                                  {QStringLiteral("WidgetGeneralDialog_background"), QVariant(true)}};
    showAppShell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press.toStdString());
        bool tapped = false;
        WidgetAlert alert(QStringLiteral("Отключить?"));
        alert.message = QStringLiteral("Вы хотите отключить терминал");
        alert.onButtonTapResult = QStringLiteral("true");
        alert.secondaryButtonText = QStringLiteral("Отмена");
        alert.onButtonTap = [&] { tapped = true; };
        Outcome outcome;
        auto running = showAlert(alert, true, &outcome);
        // The press waits until the target is both present and visible, because the backdrop and
        // the close button appear with the dialog.
        ASSERT_TRUE(waitUntil([&] { return item(c.press) != nullptr && item(c.press)->isVisible(); }));
        QTest::qWait(300);
        if (c.press == QLatin1String("WidgetGeneralDialog_background")) {
            // A corner of the backdrop, away from the panel.
            QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            click(item(c.press));
        }
        ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value, c.expected);
        EXPECT_FALSE(tapped);
        QTest::qWait(50);
    }
}

TEST_F(AlertTest, ANewContextClosesTheCountingAlertOnlyWhileTheLinkWorks) {
    showAppShell();
    bool operational = false;
    link().isOperational = [&] { return operational; };
    int retries = 0;
    WidgetAlert alert = WidgetAlert::errorRetry(QStringLiteral("down"), [&] { ++retries; });
    // The long countdown keeps the automatic press from closing the alert during the test.
    alert.autoTapButtonAfter = std::chrono::seconds(1000);
    Outcome outcome;
    auto running = showAlert(alert, false, &outcome);
    ASSERT_TRUE(waitUntil([&] { return alertState() != nullptr; }));

    // The link isn't operational yet, so this context change must leave the alert open.
    di.get<ToolsEventBus>().post(EventAppContextChanged());
    QTest::qWait(50);
    EXPECT_FALSE(outcome.done);

    operational = true;
    di.get<ToolsEventBus>().post(EventAppContextChanged());
    ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
    // Closed by the context change, the alert gives no value and the retry callback never runs.
    EXPECT_FALSE(outcome.value.isValid());
    EXPECT_EQ(retries, 0);
}

// Minutes are not padded and seconds always have two digits: 65 becomes 1:05 and 9 becomes 0:09.
TEST(AlertCountdownText, MinutesAndPaddedSeconds) {
    EXPECT_EQ(WidgetAlertState::formatCountdown(10), QStringLiteral("0:10"));
    EXPECT_EQ(WidgetAlertState::formatCountdown(9), QStringLiteral("0:09"));
    EXPECT_EQ(WidgetAlertState::formatCountdown(65), QStringLiteral("1:05"));
}

// attach makes DefaultErrorAlerts show the ToolsErrorDisplay errors as alerts.
TEST_F(AlertTest, TheRequestFrameworksAlertsToastsAndProgressReachTheScreen) {
    showAppShell();
    di.get<DefaultErrorAlerts>().attach();
    auto& errors = di.get<ToolsErrorDisplay>();
    EXPECT_TRUE(
        errors.showError(QStringLiteral("Не удалось подключиться к интернету"), QStringLiteral("timeout")));
    EXPECT_TRUE(errors.showError(QStringLiteral("Что-то пошло не так"), QStringLiteral("500")));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("title")) != nullptr; }));
    EXPECT_EQ(item(QStringLiteral("title"))->property("text").toString(),
              QStringLiteral("НЕ УДАЛОСЬ ПОДКЛЮЧИТЬСЯ К ИНТЕРНЕТУ"));
    // Two errors are pending but the depth is 1: the alerts come one at a time, and the second
    // appears only after backAction closes the first.
    EXPECT_EQ(di.get<ToolsNavigator>().depth(), 1);
    di.get<ToolsNavigator>().backAction();
    ASSERT_TRUE(waitUntil([&] {
        return item(QStringLiteral("title")) && item(QStringLiteral("title"))->property("text").toString() ==
                                                    QStringLiteral("ЧТО-ТО ПОШЛО НЕ ТАК");
    }));
    di.get<ToolsNavigator>().backAction();
    // After both alerts are dismissed, hasAlert is false and no route is left.
    ASSERT_TRUE(waitUntil([&] { return !errors.hasAlert() && di.get<ToolsNavigator>().depth() == 0; }));

    di.get<ToolsFlushbar>().showError(QStringLiteral("Код скопирован"));
    // showError on the flushbar sets ToastLayer's shown property at once, so no wait is needed
    // here.
    EXPECT_TRUE(item(QStringLiteral("ToastLayer"))->property("shown").toBool());
    EXPECT_EQ(item(QStringLiteral("ToastLayer"))->property("toastColor").value<QColor>(), QColor(0xE74C3C));

    // show returns a key, and hide with that same key clears ProgressLayer. The screenshot is
    // taken while the toast and the progress layer are both up.
    const QString key = di.get<ToolsProgressIndicator>().show(false);
    EXPECT_TRUE(item(QStringLiteral("ProgressLayer"))->property("shown").toBool());
    saveArtifact(QStringLiteral("progress_and_toast_basic"));
    di.get<ToolsProgressIndicator>().hide(key);
    ASSERT_TRUE(
        waitUntil([&] { return !item(QStringLiteral("ProgressLayer"))->property("shown").toBool(); }));
}
