/*
 * Tests the pairing, PIN and status dialogs in the application shell. The fixture replaces each
 * link hook with a lambda over its own fields: the stored pairing, switches for the token and the
 * connection, call counters and the codes sent. Tests type with key events, press buttons and
 * follow the flow through the navigator's route names, keeping the dialog coroutine in `running`.
 * Other tests check the message builders directly, save screenshots for each design preset, and
 * check the code underline pixel by pixel.
 */
#include "AppTranslates.h"
#include "DialogConnect.h"
#include "DialogConnectState.h"
#include "DialogSettingsPin.h"
#include "DialogSettingsPinState.h"
#include "DialogStatus.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ToolsNavigator.h"
#include "UiTestSupport.h"
#include "UiTools.h"

#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {
// The terminal id is fixed at T-7, and the status message shows it. The caller picks the till
// terminal and the restaurant name that the messages display.
RootPayload samplePairing(const QString& posTerminal, const QString& restaurant) {
    RootPayload root;
    root.secondsLeft = 840;
    root.payload.connection.terminalId = posTerminal;
    root.payload.connection.componentName = QStringLiteral("plugin");
    root.payload.terminalInfo.terminal.id = QStringLiteral("T-7");
    root.payload.terminalInfo.restaurant.name = restaurant;
    return root;
}
} // namespace

// The pairing and status dialogs in the application root over a scripted link: the code "424242"
// is known, "500" fails on the server, every other code is refused.
class PairingDialogsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // isPaired is true exactly when stored holds a value, so setPairing and unpair change what
        // the dialogs see as paired.
        link().isPaired = [this] { return stored.has_value(); };
        link().pairing = [this] { return stored; };
        link().hasToken = [this] { return hasToken; };
        // Every call is counted, failed ones included. hasToken turns true only when the call
        // succeeds.
        link().getNewToken = [this]() -> QCoro::Task<void> {
            ++tokenCalls;
            if (!tokenWorks)
                throw std::runtime_error("token service unreachable");
            hasToken = true;
            co_return;
        };
        // Every code is recorded before it is judged, including "500", which throws. An empty
        // optional means the code was refused.
        link().fetchPayload = [this](QString code) -> QCoro::Task<std::optional<RootPayload>> {
            codes.push_back(code);
            if (code == QLatin1String("500"))
                throw std::runtime_error("server error");
            co_return code == QLatin1String("424242")
                ? std::optional(samplePairing(QStringLiteral("pos-2"), QStringLiteral("Кафе")))
                : std::nullopt;
        };
        link().setPairing = [this](RootPayload payload) { stored = std::move(payload); };
        // Counts each registration attempt. It throws when connectWorks is false.
        link().connectPaired = [this]() -> QCoro::Task<void> {
            ++connectCalls;
            if (!connectWorks)
                throw std::runtime_error("Connection refused");
            co_return;
        };
        // The subscription answers later with the till's context.
        link().subscribePaired = [this] {
            // The context is set by a timer whose context object is the window, so the timer
            // doesn't fire once the window is gone. An empty contextOnSubscribe sends nothing.
            ++subscribeCalls;
            if (!contextOnSubscribe.isEmpty())
                QTimer::singleShot(100, m_window.get(), [this] { setContext(contextOnSubscribe); });
        };
        // Clearing stored also turns isPaired false.
        link().unpair = [this] {
            stored.reset();
            ++unpairCalls;
        };
    }

    // Names run from the bottom of the stack to the top.
    QStringList routeNames() const {
        QStringList names;
        for (const auto& route : di.get<ToolsNavigator>().routes())
            names.push_back(route.name);
        return names;
    }
    // Passes only on an exact, ordered match, so an extra route on top fails it.
    bool waitForRoutes(const QStringList& names) {
        return waitUntil([&] { return routeNames() == names; });
    }
    // The dialog task goes into running. The result is nullptr when the dialog never appears.
    DialogConnectState* openConnect(bool cancelable) {
        showAppShell();
        running = DialogConnect::show(cancelable);
        if (!waitUntil([&] { return item(QStringLiteral("DialogConnect")) != nullptr; }))
            return nullptr;
        return item(QStringLiteral("DialogConnect"))->findChild<DialogConnectState*>();
    }
    // Each character is sent as its Latin-1 key, which is enough for the digits and spaces typed
    // here.
    void type(const QString& keys) {
        for (const QChar key : keys)
            QTest::keyClick(m_window.get(), key.toLatin1());
    }
    // Ctrl+A selects the current text, so the typed code replaces it instead of being appended.
    void typeCode(const QString& code) {
        click(item(QStringLiteral("codeField")));
        QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
        type(code);
    }
    // The button of the alert on top: "primaryButton", or "secondaryButton" in the basic preset.
    void pressAlert(const QString& button) {
        ASSERT_TRUE(waitUntil([&] { return item(button) && item(button)->isVisible(); }));
        // Let the dialog's fade-in end so that the press lands on the button.
        QTest::qWait(250);
        click(item(button));
    }
    // Reads the text of the item named "message" in the dialog now on screen.
    QString shownMessage() { return item(QStringLiteral("message"))->property("text").toString(); }

    // The pairing the link reports. An empty value means unpaired.
    std::optional<RootPayload> stored;
    // By default a token is held and every link call succeeds.
    bool hasToken = true;
    bool tokenWorks = true;
    bool connectWorks = true;
    int tokenCalls = 0;
    int connectCalls = 0;
    int subscribeCalls = 0;
    int unpairCalls = 0;
    QStringList codes;
    // Left empty, the subscription applies no context.
    QString contextOnSubscribe;
    // Assigning a new dialog task replaces the one kept before.
    QCoro::Task<void> running;
};

// confirmMessage puts a non-breaking space before the restaurant word. DialogStatus::message fills
// the terminal id, then the restaurant, in a single pass. With no pairing the placeholders become
// empty and the trailing space is trimmed.
TEST(PairingTexts, PlaceholdersAreFilledInTurnAndTrimmed) {
    EXPECT_EQ(DialogConnectState::confirmMessage(samplePairing(QStringLiteral("p"), QStringLiteral("Кафе"))),
              QStringLiteral("Вы хотите подключить терминал в\u00a0ресторане Кафе?"));
    // A value that itself holds "%s" is not filled again.
    EXPECT_EQ(DialogStatus::message(samplePairing(QStringLiteral("p"), QStringLiteral("Бар %s"))),
              QStringLiteral("Терминал №T-7\u2028в ресторане Бар %s"));
    EXPECT_EQ(DialogStatus::message(std::nullopt), QStringLiteral("Терминал №\u2028в ресторане"));
    EXPECT_EQ(DialogStatus::disconnectMessage(std::nullopt),
              QStringLiteral("Вы хотите отключить терминал в ресторане"));
}

// A non-cancelable dialog hides its close button. The field gets focus, and while the field is
// empty the connect button is disabled and a click sends nothing.
TEST_F(PairingDialogsTest, TheFieldHasTheKeyboardAndTheButtonWaitsForACode) {
    DialogConnectState* dialog = openConnect(false);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(item(QStringLiteral("WidgetGeneralDialog_Close"))->isVisible());
    EXPECT_FALSE(dialog->hasCamera());
    EXPECT_TRUE(item(QStringLiteral("codeField"))->property("inputFocus").toBool());
    EXPECT_FALSE(item(QStringLiteral("connectButton"))->property("isEnabled").toBool());
    click(item(QStringLiteral("connectButton")));
    QTest::qWait(50);
    EXPECT_TRUE(codes.isEmpty());

    // Typed without touching the screen, Enter included (a scanner ends with it).
    type(QStringLiteral(" 4"));
    // The Return key only adds to the typing; the code stays " 4" and nothing is sent.
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    EXPECT_EQ(dialog->code(), QStringLiteral(" 4"));
    EXPECT_TRUE(item(QStringLiteral("connectButton"))->property("isEnabled").toBool());
    EXPECT_TRUE(codes.isEmpty()) << "Enter does nothing special";
    saveArtifact(QStringLiteral("dialog_connect_typed"));

    // The code goes out as typed, untrimmed.
    click(item(QStringLiteral("connectButton")));
    // The code sent keeps its leading space.
    ASSERT_TRUE(waitUntil([&] { return !codes.isEmpty(); }));
    EXPECT_EQ(codes, QStringList{QStringLiteral(" 4")});
}

TEST_F(PairingDialogsTest, ARefusedCodeShowsTheFieldErrorUntilTheNextChange) {
    // With no token held, the first press must fetch a token before it sends the code.
    hasToken = false;
    DialogConnectState* dialog = openConnect(false);
    ASSERT_TRUE(dialog);
    type(QStringLiteral("1111"));
    click(item(QStringLiteral("connectButton")));
    ASSERT_TRUE(waitUntil([&] { return dialog->isErrorCode(); }));
    EXPECT_EQ(tokenCalls, 1) << "the token comes first when none is held";
    EXPECT_TRUE(item(QStringLiteral("codeField"))->property("labelVisible").toBool());
    EXPECT_TRUE(item(QStringLiteral("codeField"))->property("isError").toBool());
    EXPECT_EQ(item(QStringLiteral("codeField"))->property("label").toString(),
              QStringLiteral("Неверный код"));
    saveArtifact(QStringLiteral("dialog_connect_refused"));
    // Any edit after a refusal clears the field's error.
    click(item(QStringLiteral("codeField")));
    type(QStringLiteral("2"));
    EXPECT_FALSE(dialog->isErrorCode());

    // A server failure is the default display's: the field stays as it is.
    typeCode(QStringLiteral("500"));
    // typeCode replaces the text, so the codes sent are "1111" and then "500".
    click(item(QStringLiteral("connectButton")));
    ASSERT_TRUE(waitUntil([&] { return codes.size() == 2; }));
    QTest::qWait(50);
    // The thrown server error is left to the default display: the field is not put in error and no
    // route is added.
    EXPECT_FALSE(dialog->isErrorCode());
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("connect")});
}

TEST_F(PairingDialogsTest, AFailedTokenLeavesTheDialogOpenForAnotherTry) {
    hasToken = false;
    tokenWorks = false;
    DialogConnectState* dialog = openConnect(false);
    ASSERT_TRUE(dialog);
    type(QStringLiteral("424242"));
    click(item(QStringLiteral("connectButton")));
    // The failed token fetch stops the flow before any code is sent, and only the connect dialog
    // stays.
    ASSERT_TRUE(waitUntil([&] { return logContains(QStringLiteral("Failed get new token")); }));
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_FALSE(dialog->isErrorCode());
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("connect")});
}

TEST_F(PairingDialogsTest, CancellingTheConfirmationStoresNothing) {
    DialogConnectState* dialog = openConnect(false);
    ASSERT_TRUE(dialog);
    type(QStringLiteral("424242"));
    click(item(QStringLiteral("connectButton")));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect"), QStringLiteral("alert")}));
    // The secondary button on the confirmation alert goes back to the connect dialog without
    // storing or registering.
    pressAlert(QStringLiteral("secondaryButton"));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect")}));
    QTest::qWait(50);
    EXPECT_FALSE(stored);
    EXPECT_EQ(connectCalls, 0);
}

// With the till mid-order: the subscription's context brings no new guest, the status dialog stays.
TEST_F(PairingDialogsTest, AConfirmedPairingIsStoredRegisteredSubscribedAndShown) {
    // An older pairing (pos-1) is stored first, so the test can see it replaced by pos-2.
    stored = samplePairing(QStringLiteral("pos-1"), QStringLiteral("Старое"));
    contextOnSubscribe = QStringLiteral("order_anonymous_guest.json");
    ASSERT_TRUE(openConnect(true));
    type(QStringLiteral("424242"));
    click(item(QStringLiteral("connectButton")));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect"), QStringLiteral("alert")}));
    EXPECT_EQ(shownMessage(), QStringLiteral("Вы хотите подключить терминал в\u00a0ресторане Кафе?"));
    saveArtifact(QStringLiteral("dialog_connect_confirmation"));
    pressAlert(QStringLiteral("primaryButton"));

    // Once confirmed, the connect dialog and the alert both give way to a single status route.
    ASSERT_TRUE(waitForRoutes({QStringLiteral("status")}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->payload.connection.terminalId, QStringLiteral("pos-2"));
    EXPECT_EQ(connectCalls, 1);
    EXPECT_EQ(subscribeCalls, 1);
    EXPECT_EQ(shownMessage(), QStringLiteral("Терминал №T-7\u2028в ресторане Кафе"));
    // The subscription's context arrives about 100 ms later through the timer. The route list must
    // still be only status afterwards.
    ASSERT_TRUE(waitUntil([&] { return di.get<ServiceAppContext>().context() != nullptr; }));
    QTest::qWait(100);
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("status")});
    saveArtifact(QStringLiteral("dialog_status"));
}

TEST_F(PairingDialogsTest, AFailedRegistrationKeepsThePairingAndTheDialog) {
    // The pairing is stored before registration is tried, so it stays stored when registration
    // fails. No subscription follows.
    connectWorks = false;
    ASSERT_TRUE(openConnect(false));
    type(QStringLiteral("424242"));
    click(item(QStringLiteral("connectButton")));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect"), QStringLiteral("alert")}));
    pressAlert(QStringLiteral("primaryButton"));
    ASSERT_TRUE(waitUntil([&] { return connectCalls == 1; }));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect")}));
    QTest::qWait(50);
    EXPECT_TRUE(stored);
    EXPECT_EQ(subscribeCalls, 0);
}

// In the first round, the secondary button on the disconnect confirmation closes every route
// without unpairing. In the second round, confirming unpairs and opens the connect dialog, which
// can't be cancelled.
TEST_F(PairingDialogsTest, UnpairingAsksFirstThenLeavesOnlyTheNonCancelablePairingDialog) {
    stored = samplePairing(QStringLiteral("pos-1"), QStringLiteral("Кафе"));
    showAppShell();
    running = DialogStatus::show();
    ASSERT_TRUE(waitForRoutes({QStringLiteral("status")}));
    pressAlert(QStringLiteral("primaryButton"));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("disconnect")}));
    EXPECT_EQ(shownMessage(), QStringLiteral("Вы хотите отключить терминал в ресторане Кафе"));
    saveArtifact(QStringLiteral("dialog_disconnect_confirmation"));
    pressAlert(QStringLiteral("secondaryButton"));
    ASSERT_TRUE(waitForRoutes({}));
    EXPECT_EQ(unpairCalls, 0);

    running = DialogStatus::show();
    ASSERT_TRUE(waitForRoutes({QStringLiteral("status")}));
    pressAlert(QStringLiteral("primaryButton"));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("disconnect")}));
    pressAlert(QStringLiteral("primaryButton"));
    ASSERT_TRUE(waitForRoutes({QStringLiteral("connect")}));
    EXPECT_EQ(unpairCalls, 1);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(di.get<ToolsNavigator>().routes()[0].isCancelable);
}

TEST_F(PairingDialogsTest, TheStaffDialogsInEachPreset) {
    const std::vector<std::pair<QString, QString>> designs{
        {QStringLiteral("basic"), QStringLiteral("light")},
        {QStringLiteral("classic"), QStringLiteral("dark")},
        {QStringLiteral("modern"), QStringLiteral("light")},
        {QStringLiteral("modern"), QStringLiteral("dark")}};
    // A stored pairing gives the confirmation and status screens a restaurant to show.
    stored = samplePairing(QStringLiteral("pos-1"), QStringLiteral("Кафе"));
    for (const auto& [preset, theme] : designs) {
        SCOPED_TRACE((preset + theme).toStdString());
        const QString suffix = preset + u'_' + theme;
        usePreset(preset, theme);
        DialogConnectState* dialog = openConnect(false);
        ASSERT_TRUE(dialog);
        type(QStringLiteral("1111"));
        click(item(QStringLiteral("connectButton")));
        ASSERT_TRUE(waitUntil([&] { return dialog->isErrorCode(); }));
        QTest::qWait(500); // the error label fades in
        saveArtifact(QStringLiteral("staff_connect_refused_") + suffix);

        // Calling onResponsePayload directly opens the confirmation without a code going through
        // the link. Its task is kept in confirming until the stack is cleared.
        auto confirming = dialog->onResponsePayload(*stored);
        ASSERT_TRUE(waitForRoutes({QStringLiteral("connect"), QStringLiteral("alert")}));
        QTest::qWait(250);
        saveArtifact(QStringLiteral("staff_connect_confirmation_") + suffix);
        di.get<ToolsNavigator>().clearBackStack();

        // The PIN dialog's QVariant task is wrapped in a void task so it fits running.
        running = [](QCoro::Task<QVariant> pin) -> QCoro::Task<void> {
            co_await std::move(pin);
        }(DialogSettingsPin::show());
        ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("DialogSettingsPin")) != nullptr; }));
        auto* pin = item(QStringLiteral("DialogSettingsPin"))->findChild<DialogSettingsPinState*>();
        // "258" is taken as a wrong PIN, so confirm shows the error text right away.
        type(QStringLiteral("258"));
        pin->confirm();
        EXPECT_EQ(pin->errorText(), QStringLiteral("Неверный код"));
        QTest::qWait(250);
        saveArtifact(QStringLiteral("staff_settings_pin_error_") + suffix);
        di.get<ToolsNavigator>().clearBackStack();

        running = DialogStatus::show();
        ASSERT_TRUE(waitForRoutes({QStringLiteral("status")}));
        QTest::qWait(250);
        saveArtifact(QStringLiteral("staff_status_") + suffix);
        di.get<ToolsNavigator>().clearBackStack();
    }
}

// The code field's one-pixel underline, wherever the layout puts it, stays drawn when something
// behind the dialog is redrawn.
TEST_F(PairingDialogsTest, TheCodeUnderlineStaysDrawnWhenTheBackdropIsRedrawn) {
    // Each preset is shown at a different window size, so the underline lands at different scene
    // positions.
    const std::vector<std::pair<QString, QSize>> cases{{QStringLiteral("basic"), QSize(640, 480)},
                                                       {QStringLiteral("classic"), QSize(1920, 1080)},
                                                       {QStringLiteral("modern"), QSize(800, 1280)}};
    for (const auto& [preset, size] : cases) {
        SCOPED_TRACE(preset.toStdString());
        usePreset(preset, QStringLiteral("light"));
        showAppShell(size);
        running = DialogConnect::show(false);
        ASSERT_TRUE(waitUntil([&] { return settledItem(QStringLiteral("DialogConnect")) != nullptr; }));
        // Small opacity changes force the backdrop to redraw behind the dialog before the
        // screenshot is taken.
        for (const double opacity : {0.98, 0.96, 0.94}) {
            item(QStringLiteral("WidgetGeneralDialog_background"))->setOpacity(opacity);
            QTest::qWait(30);
        }
        const QImage shot = saveArtifact(QStringLiteral("connect_underline_") + preset);
        // The drawn line is the first child of the underline item, and its box is mapped into
        // scene pixels.
        const QQuickItem* line = item(QStringLiteral("underline"))->childItems().first();
        const QRectF box = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
        const int x = int(box.left()) + 8; // clear of the centred hint
        // The panel colour is sampled 4 pixels above the line, to compare against.
        const QColor panel = shot.pixelColor(x, int(box.top()) - 4);
        bool drawn = false;
        // Scans from one row above the box to one row below it; a contrast of at least 1.2 against
        // the panel counts as drawn. A box from 300 to 301 checks rows 299 to 302.
        for (int y = int(box.top()) - 1; y <= int(box.bottom()) + 1 && !drawn; ++y)
            drawn = UiTools::contrastRatio(shot.pixelColor(x, y), panel) >= 1.2;
        EXPECT_TRUE(drawn) << "at y " << box.top();
        di.get<ToolsNavigator>().clearBackStack();
        QTest::qWait(50);
    }
}
