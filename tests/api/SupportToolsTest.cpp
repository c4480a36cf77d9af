/*
 * Unit-tests the three UI support objects directly, without a server: the progress overlay's
 * overlapping entries and hide delay, the toast's duration, colour and replacement, and the alert
 * queue that waits for a navigator.
 */
#include "TestEnvironment.h"
#include "ToolsErrorDisplay.h"
#include "ToolsFlushbar.h"
#include "ToolsProgressIndicator.h"

#include <QSignalSpy>

// The hide delay is 30 ms. The back action consults only the first entry, which is not cancelable,
// so it does nothing until that entry is gone. The second entry is cancelable, and its callback
// then runs once. Across both entries, visibleChanged fires only twice.
TEST(ToolsProgressIndicator, OverlapsHideOnlyTheirOwnEntryAndTheFirstEntryDecidesTheBackAction) {
    ToolsProgressIndicator progress(std::chrono::milliseconds(30));
    QSignalSpy visibility(&progress, &ToolsProgressIndicator::visibleChanged);
    int cancelled = 0;
    const QString first = progress.show(false, [&] { ++cancelled; });
    const QString second = progress.show(true, [&] { ++cancelled; });
    EXPECT_NE(first, second);
    EXPECT_TRUE(progress.isVisible());

    progress.backAction(); // the first entry is not cancelable
    EXPECT_EQ(cancelled, 0);
    progress.hide(first);
    EXPECT_TRUE(progress.isVisible()); // the hide delay has not passed yet
    EXPECT_TRUE(waitUntil([&] { return progress.requests().size() == 1; }));
    EXPECT_TRUE(progress.isVisible());

    progress.backAction();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(waitUntil([&] { return !progress.isVisible(); }));
    EXPECT_EQ(visibility.count(), 2); // up once, down once
}

// The toast lasts 50 ms. An error replaces the current message's text and colour, the toast closes
// by itself after its duration, and close() hides it at once.
TEST(ToolsFlushbar, ToastsCloseAfterTheirDurationOrATapAndTheNewestWins) {
    ToolsFlushbar flushbar(std::chrono::milliseconds(50));
    flushbar.setMessageColor(QStringLiteral("#8FC056"));
    flushbar.showMessage(QStringLiteral("Сохранено"));
    EXPECT_EQ(flushbar.color(), "#8FC056");
    flushbar.showError(QStringLiteral("Ошибка"));
    EXPECT_EQ(flushbar.text(), "Ошибка");
    EXPECT_EQ(flushbar.color(), "#E74C3C");
    EXPECT_TRUE(flushbar.isVisible());
    EXPECT_TRUE(waitUntil([&] { return !flushbar.isVisible(); }));
    flushbar.showError(QStringLiteral("Ещё"));
    flushbar.close();
    EXPECT_FALSE(flushbar.isVisible());
}

// An alert shown before the navigator is ready returns false and is not queued, since B is the
// first title afterwards. Later alerts queue and appear one per dismiss.
TEST(ToolsErrorDisplay, AlertsWaitForANavigatorAndShowOneAtATime) {
    ToolsErrorDisplay display;
    EXPECT_FALSE(display.showError(QStringLiteral("A"), QStringLiteral("a")));
    display.setNavigatorReady(true);
    EXPECT_TRUE(display.showError(QStringLiteral("B"), QStringLiteral("b")));
    EXPECT_TRUE(display.showError(QStringLiteral("C"), QStringLiteral("c")));
    EXPECT_EQ(display.title(), "B");
    EXPECT_EQ(display.debugMessage(), "b");
    display.dismiss();
    EXPECT_EQ(display.title(), "C");
    display.dismiss();
    EXPECT_FALSE(display.hasAlert());
}
