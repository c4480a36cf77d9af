/*
 * Drives the settings PIN prompt of the application shell through both its screen and its state
 * object. open() shows the shell and starts askAccess() as a coroutine. The coroutine records in
 * an Access whether it finished and what it returned. open() then waits for the DialogSettingsPin
 * item and hands back its DialogSettingsPinState. Tests type keys or call setInput and confirm,
 * then read the error text, the digit cells and the entry bars. The task sits in the running
 * member so it outlives open(), and tests that leave the prompt open clear the navigator's back
 * stack at the end.
 */
#include "DialogSettingsPin.h"
#include "DialogSettingsPinState.h"
#include "Registry.h"
#include "ToolsNavigator.h"
#include "UiTestSupport.h"
#include "UiTools.h"
#include "WidgetGeneralDialog.h"

#include <QTest>

namespace {
// Filled in by ask(): done turns true only once askAccess() has returned, and granted holds its
// answer, so a test can tell a refused prompt from one still waiting.
struct Access {
    bool done = false;
    bool granted = false;
};

QCoro::Task<void> ask(Access* access) {
    access->granted = co_await DialogSettingsPin::askAccess();
    access->done = true;
}
} // namespace

// The prompt opened through the staff gate in the application root; the scripted PIN is "2580".
class SettingsPinTest : public UiTest {
protected:
    DialogSettingsPinState* open(Access& access) {
        showAppShell();
        // Stored in the member so the task object stays alive after open() returns while the
        // prompt waits for input.
        running = ask(&access);
        // Returns nullptr when the prompt never appears, which the callers' ASSERT_TRUE turns into
        // a failure.
        if (!waitUntil([&] { return item(QStringLiteral("DialogSettingsPin")) != nullptr; }))
            return nullptr;
        return item(QStringLiteral("DialogSettingsPin"))->findChild<DialogSettingsPinState*>();
    }
    QString errorShown() { return item(QStringLiteral("errorText"))->property("text").toString(); }
    // Joins the text of cell0 up to the last cell; cells for digits not yet typed add nothing, so
    // after "123" this gives "•••".
    QString cellsShown() {
        QString cells;
        for (int i = 0; i < DialogSettingsPinState::length; ++i)
            cells += item(QStringLiteral("cell%1").arg(i))->property("text").toString();
        return cells;
    }
    void type(const QString& keys) {
        for (const QChar key : keys)
            QTest::keyClick(m_window.get(), key.toLatin1());
    }

    QCoro::Task<void> running;
};

TEST(SettingsPinFilter, KeepsAtMostFourDecimalDigitsAndDropsEverythingElse) {
    // Non-digits are dropped, only the first four digits stay ("12345" gives "1234"), and digits
    // from other scripts count as non-digits, so "1٣2" gives "12".
    const std::vector<std::pair<QString, QString>> cases{
        {"12a34", "1234"}, {"12345", "1234"}, {" 1-2 ", "12"}, {"abc", ""},
        {"", ""},          {"٣٤", ""},        {"1٣2", "12"},   {"98765", "9876"},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(DialogSettingsPinState::filter(typed), kept) << typed.toStdString();
}

TEST_F(SettingsPinTest, TypingGoesIntoTheHiddenInputAtOnceAndOnlyDigitsCount) {
    Access access;
    DialogSettingsPinState* pin = open(access);
    ASSERT_TRUE(pin);
    EXPECT_TRUE(item(QStringLiteral("code_input"))->hasActiveFocus());
    type(QStringLiteral("12a3"));
    // The letter was dropped on the way in, so three digits are kept from four keys.
    EXPECT_EQ(pin->text(), QStringLiteral("123"));
    EXPECT_EQ(cellsShown(), QStringLiteral("•••"));
    type(QStringLiteral("45"));
    EXPECT_EQ(pin->text(), QStringLiteral("1234"));
    EXPECT_EQ(item(QStringLiteral("code_input"))->property("text").toString(), QStringLiteral("1234"));
    // A paste goes through the same filter.
    EXPECT_EQ(pin->setInput(QStringLiteral("9x8y76")), QStringLiteral("9876"));
    saveArtifact(QStringLiteral("settings_pin_four_digits"));
    // The prompt is still open and the coroutine still waiting, so the back stack is cleared to
    // leave no route behind.
    di.get<ToolsNavigator>().clearBackStack();
}

TEST_F(SettingsPinTest, AShortOrWrongPinShowsTheErrorUntilTheNextChange) {
    Access access;
    DialogSettingsPinState* pin = open(access);
    ASSERT_TRUE(pin);
    type(QStringLiteral("258"));
    click(item(QStringLiteral("confirmButton")));
    ASSERT_TRUE(waitUntil([&] { return !pin->errorText().isEmpty(); }));
    EXPECT_EQ(errorShown(), QStringLiteral("Неверный код"));
    // Three entered digits light three bars, and the fourth is marked as the next to fill.
    EXPECT_EQ(pin->bars(), (QStringList{"entered", "entered", "entered", "next"}));
    EXPECT_EQ(pin->text(), QStringLiteral("258")) << "the digits stay";
    saveArtifact(QStringLiteral("settings_pin_error"));

    // A dropped character is no change; a deleted digit is.
    pin->setInput(QStringLiteral("258x"));
    EXPECT_FALSE(pin->errorText().isEmpty());
    pin->setInput(QStringLiteral("25"));
    EXPECT_TRUE(pin->errorText().isEmpty());

    // A full but wrong PIN keeps the error and leaves askAccess() unfinished; only the matching
    // PIN ends it.
    pin->setInput(QStringLiteral("2581"));
    pin->confirm();
    EXPECT_EQ(pin->errorText(), QStringLiteral("Неверный код"));
    EXPECT_FALSE(access.done);
    pin->setInput(QStringLiteral("2580"));
    EXPECT_TRUE(pin->errorText().isEmpty());
    pin->confirm();
    ASSERT_TRUE(waitUntil([&] { return access.done; }));
    EXPECT_TRUE(access.granted);
    // Depth 0 shows the prompt was taken off the navigator once access was granted.
    EXPECT_EQ(di.get<ToolsNavigator>().depth(), 0);
}

TEST_F(SettingsPinTest, TheBackdropTheCloseIconAndTheBackActionGiveNoAccess) {
    // Each way of dismissing gets a fresh prompt holding the right PIN, which must still end with
    // granted false.
    for (const QString& way : {QStringLiteral("WidgetGeneralDialog_background"),
                               QStringLiteral("WidgetGeneralDialog_Close"), QStringLiteral("back")}) {
        Access access;
        DialogSettingsPinState* pin = open(access);
        ASSERT_TRUE(pin);
        pin->setInput(QStringLiteral("2580"));
        if (way == QLatin1String("back")) {
            di.get<ToolsNavigator>().backAction();
        } else {
            // The backdrop is tapped beside the panel, in its top-left corner.
            QQuickItem* target = item(way);
            // The close icon is clicked at its centre, mapped into scene coordinates. The backdrop
            // is clicked at scene point (5, 5), outside the panel.
            const QPointF point = way == QLatin1String("WidgetGeneralDialog_Close")
                                      ? target->mapToScene(QPointF(target->width() / 2, target->height() / 2))
                                      : QPointF(5, 5);
            QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, point.toPoint());
        }
        ASSERT_TRUE(waitUntil([&] { return access.done; })) << way.toStdString();
        EXPECT_FALSE(access.granted) << way.toStdString();
    }
    EXPECT_FALSE(WidgetGeneralDialog::isTrue(QVariant(true)));
    EXPECT_TRUE(WidgetGeneralDialog::isTrue(QVariant(QStringLiteral("true"))));
}

TEST_F(SettingsPinTest, TheTitleStaysClearOfTheCloseIconAndTheBarsShowAtEverySize) {
    usePreset(QStringLiteral("classic"), QStringLiteral("light"));
    for (const QSize size : {QSize(1024, 768), QSize(640, 480), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        Access access;
        showAppShell(size);
        running = ask(&access);
        ASSERT_TRUE(waitUntil([&] { return settledItem(QStringLiteral("DialogSettingsPin")) != nullptr; }));
        const QQuickItem* title = item(QStringLiteral("title"));
        const QQuickItem* close = item(QStringLiteral("WidgetGeneralDialog_Close"));
        ASSERT_TRUE(title && close);
        // The title's lines take its box less its paddings.
        const QRectF lines =
            title->mapRectToScene(QRectF(title->property("leftPadding").toDouble(), 0,
                                         title->width() - title->property("leftPadding").toDouble() -
                                             title->property("rightPadding").toDouble(),
                                         title->height()));
        const QRectF icon = close->mapRectToScene(QRectF(0, 0, close->width(), close->height()));
        EXPECT_FALSE(lines.intersects(icon))
            << "title right " << lines.right() << ", icon left " << icon.left();
        // Something behind the panel is redrawn, as when the idle carousel moves on under the dialog:
        // the one-pixel entry bars, wherever the layout puts them, are drawn over the panel again.
        for (const double opacity : {0.98, 0.96, 0.94}) {
            // Each opacity step forces the backdrop under the panel to repaint, and the 30 ms wait
            // lets a frame be drawn.
            item(QStringLiteral("WidgetGeneralDialog_background"))->setOpacity(opacity);
            QTest::qWait(30);
        }
        const QImage shot = saveArtifact(QStringLiteral("settings_pin_title_%1").arg(size.width()));
        for (int i = 0; i < DialogSettingsPinState::length; ++i) {
            const QQuickItem* bar = item(QStringLiteral("bar%1").arg(i));
            ASSERT_TRUE(bar);
            const QRectF box = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            const int x = int(box.center().x());
            // The panel's own colour is sampled four pixels above the bar, as the reference that
            // the bar must stand out from.
            const QColor panel = shot.pixelColor(x, int(box.top()) - 4);
            bool drawn = false;
            // Scans from one pixel above the bar to one below, because a one-pixel bar may round
            // onto a neighbouring row; a contrast ratio of at least 1.3 counts as drawn.
            for (int y = int(box.top()) - 1; y <= int(box.bottom()) + 1 && !drawn; ++y)
                drawn = UiTools::contrastRatio(shot.pixelColor(x, y), panel) >= 1.3;
            EXPECT_TRUE(drawn) << "bar " << i << " at y " << box.top();
        }
        // Closes the prompt and waits 50 ms before the shell is shown at the next size.
        di.get<ToolsNavigator>().clearBackStack();
        QTest::qWait(50);
    }
}

TEST_F(SettingsPinTest, AnEmptyPinOpensTheSettingsWithoutAPrompt) {
    // With an empty PIN, askAccess() returns true by itself, and depth 0 shows no prompt was ever
    // pushed.
    link().settingsPin = [] { return QString(); };
    Access access;
    // A local task is enough here, because the test waits in this scope until the coroutine is
    // done.
    auto running = ask(&access);
    ASSERT_TRUE(waitUntil([&] { return access.done; }));
    EXPECT_TRUE(access.granted);
    EXPECT_EQ(di.get<ToolsNavigator>().depth(), 0);
}

TEST_F(SettingsPinTest, APinOfAnotherLengthNeverOpens) {
    link().settingsPin = [] { return QStringLiteral("25801"); };
    Access access;
    DialogSettingsPinState* pin = open(access);
    ASSERT_TRUE(pin);
    // The input keeps at most four digits, so it can never equal a five-digit PIN, and every
    // confirm shows the error.
    pin->setInput(QStringLiteral("25801"));
    pin->confirm();
    EXPECT_EQ(pin->errorText(), QStringLiteral("Неверный код"));
    EXPECT_FALSE(access.done);
    di.get<ToolsNavigator>().clearBackStack();
}
