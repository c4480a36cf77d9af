/*
 * Builds the status and disconnect alerts from the stored pairing and chains them: the status
 * alert's button opens the unpair confirmation, and accepting that unpairs through ScreenHomeLink,
 * clears the routes and opens the pairing dialog, not cancelable. Both messages use empty texts
 * when there is no pairing.
 */
#include "DialogStatus.h"

#include "AppTranslates.h"
#include "DialogConnect.h"
#include "Registry.h"
#include "ScreenHomeLink.h"
#include "ToolsNavigator.h"
#include "UnhandledErrors.h"
#include "WidgetAlert.h"
#include "WidgetGeneralDialog.h"

namespace {
using Key = AppTranslates::Key;

QString restaurantName(const std::optional<RootPayload>& pairing) {
    // No pairing gives an empty name, which the translation still receives as its argument.
    return pairing ? pairing->payload.terminalInfo.restaurant.name : QString();
}
} // namespace

QString DialogStatus::message(const std::optional<RootPayload>& pairing) {
    // Terminal id first, restaurant name second, in the order the translation expects.
    const QString terminal = pairing ? pairing->payload.terminalInfo.terminal.id : QString();
    return AppTranslates::toString(Key::connectSuccessMessage, {terminal, restaurantName(pairing)});
}

QString DialogStatus::disconnectMessage(const std::optional<RootPayload>& pairing) {
    return AppTranslates::toString(Key::disconnectMessage, {restaurantName(pairing)});
}

QCoro::Task<void> DialogStatus::show() {
    WidgetAlert alert(AppTranslates::toString(Key::connectSuccessTitle));
    alert.message = message(di.get<ScreenHomeLink>().pairing());
    alert.buttonText = AppTranslates::toString(Key::connectSuccessAction);
    alert.onButtonTapResult = QStringLiteral("true");
    // The status alert's button closes it with "true"; any other close ends here without
    // unpairing.
    const QVariant result = co_await alert.show(true, QStringLiteral("status"));
    if (WidgetGeneralDialog::isTrue(result))
        co_await unpair();
}

QCoro::Task<void> DialogStatus::unpair() {
    ScreenHomeLink& link = di.get<ScreenHomeLink>();
    WidgetAlert confirmation(AppTranslates::toString(Key::disconnectTitle));
    confirmation.message = disconnectMessage(link.pairing());
    confirmation.buttonText = AppTranslates::toString(Key::disconnectAccept);
    confirmation.onButtonTapResult = QStringLiteral("true");
    confirmation.secondaryButtonText = AppTranslates::toString(Key::buttonCancel);
    const QVariant result = co_await confirmation.show(true, QStringLiteral("disconnect"));
    // Cancel or dismissal keeps the pairing as it is.
    if (!WidgetGeneralDialog::isTrue(result))
        co_return;
    // The pairing is dropped before the routes are cleared and the pairing dialog opens.
    link.unpair();
    di.get<ToolsNavigator>().clearBackStack();
    // Launched detached, so this task completes without waiting for the pairing dialog to close.
    launchGuarded(DialogConnect::show(false));
}
