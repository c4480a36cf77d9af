/*
 * Opens the staff PIN prompt and turns its close value into an access decision.
 */
#include "DialogSettingsPin.h"

#include "Registry.h"
#include "ScreenHomeLink.h"
#include "WidgetGeneralDialog.h"

QCoro::Task<QVariant> DialogSettingsPin::show() {
    const QUrl content(QStringLiteral("qrc:/qt/qml/GuestScreen/dialogs/DialogSettingsPin.qml"));
    co_return co_await WidgetGeneralDialog::show(content, QStringLiteral("settings_pin"));
}

QCoro::Task<bool> DialogSettingsPin::askAccess() {
    // No PIN configured: access is granted without opening the prompt.
    if (di.get<ScreenHomeLink>().settingsPin().isEmpty())
        co_return true;
    const QVariant result = co_await show();
    // Only "true", sent after the right PIN, grants access.
    co_return WidgetGeneralDialog::isTrue(result);
}
