/*
 * Drives pairing as a chain of coroutines started by the button: get a token if there is none,
 * fetch the payload for the code, confirm with the restaurant's name, store the pairing, connect,
 * subscribe, then clear the routes and show the status dialog. After most awaits a QPointer and
 * the route's open state are checked, so a dialog closed or destroyed meanwhile stops the chain.
 * Failures are logged or left to the default error display, and the dialog stays open for another
 * try.
 */
#include "DialogConnectState.h"

#include "AppTranslates.h"
#include "Config.h"
#include "DialogStatus.h"
#include "Log.h"
#include "Registry.h"
#include "ScreenHomeLink.h"
#include "ToolsNavigator.h"
#include "UnhandledErrors.h"
#include "WidgetAlert.h"
#include "WidgetGeneralDialog.h"

#include <QPointer>

namespace {
using Key = AppTranslates::Key;

ScreenHomeLink& link() {
    return di.get<ScreenHomeLink>();
}

// Still on screen after a wait: not closed meanwhile.
bool shown(const QPointer<DialogConnectState>& dialog) {
    return dialog && dialog->isShown();
}
} // namespace

DialogConnectState::DialogConnectState(QObject* parent)
    : QObject(parent)
    , m_hasCamera(di.isRegistered<Config>() && di.get<Config>().cameraScanEnabled()) {}

void DialogConnectState::setCode(const QString& code) {
    if (m_code == code)
        return;
    m_code = code;
    // Any edit clears the refused state, so the error never outlives the code it was about.
    setErrorCode(false);
    Q_EMIT codeChanged();
}

void DialogConnectState::setErrorCode(bool value) {
    if (m_isErrorCode == value)
        return;
    m_isErrorCode = value;
    Q_EMIT isErrorCodeChanged();
}

bool DialogConnectState::isShown() const {
    return di.get<ToolsNavigator>().isOpen(m_routeId);
}

QString DialogConnectState::confirmMessage(const RootPayload& payload) {
    return AppTranslates::toString(Key::connectConfirmMessage,
                                   {payload.payload.terminalInfo.restaurant.name});
}

void DialogConnectState::onButtonTap() {
    if (m_code.isEmpty())
        return;
    // The task runs detached with its own copy of the code; edits made during the check do not
    // change what is checked.
    launchGuarded(handleCode(m_code));
}

QCoro::Task<void> DialogConnectState::handleCode(QString code) {
    QPointer<DialogConnectState> self(this);
    if (!link().hasToken()) {
        try {
            co_await link().getNewToken();
        } catch (const std::exception& error) {
            // The token request shows nothing itself: the dialog stays open for another try.
            logE(QStringLiteral("Failed get new token"), error);
            co_return;
        }
        // The token came back after a wait: the code check goes on only if the dialog is still on
        // screen.
        if (!shown(self))
            co_return;
    }
    std::optional<RootPayload> payload;
    try {
        payload = co_await link().fetchPayload(code);
    } catch (const std::exception&) {
        co_return; // the default error display has shown it
    }
    if (!self)
        co_return;
    // An empty answer means the code was not accepted: the field shows the error state until it is
    // edited.
    if (!payload) {
        logI(QStringLiteral("DialogConnect: код не найден или истек"));
        self->setErrorCode(true);
        co_return;
    }
    co_await self->onResponsePayload(std::move(*payload));
}

QCoro::Task<void> DialogConnectState::onResponsePayload(RootPayload payload) {
    // Its own guard, since this coroutine awaits the confirmation separately from handleCode.
    QPointer<DialogConnectState> self(this);
    WidgetAlert confirmation(AppTranslates::toString(Key::connectConfirmTitle));
    confirmation.message = confirmMessage(payload);
    confirmation.buttonText = AppTranslates::toString(Key::connectConfirmAccept);
    // The accept button closes the alert with "true", which isTrue checks; cancel or dismissal
    // gives something else and ends the chain.
    confirmation.onButtonTapResult = QStringLiteral("true");
    confirmation.secondaryButtonText = AppTranslates::toString(Key::buttonCancel);
    const QVariant result = co_await confirmation.show();
    if (!shown(self) || !WidgetGeneralDialog::isTrue(result))
        co_return;
    // Stored before anything else succeeds: a failed registration is retried by the next start.
    link().setPairing(std::move(payload));
    try {
        co_await link().connectPaired();
    } catch (const std::exception& error) {
        logE(QStringLiteral("Failed connect to terminals"), error);
        // The pairing stays stored after a failed connection; the dialog stays open.
        co_return;
    }
    if (!shown(self))
        co_return;
    // Subscribing comes only after the connection succeeded and the dialog is still shown.
    link().subscribePaired();
    // Closing the routes destroys this dialog: nothing of it is touched afterwards.
    di.get<ToolsNavigator>().clearBackStack();
    // The status dialog runs detached, independent of this dialog, which no longer exists.
    launchGuarded(DialogStatus::show());
}
