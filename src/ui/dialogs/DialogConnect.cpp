/*
 * Opens the pairing dialog's QML through WidgetGeneralDialog under the name "connect", without
 * initial properties.
 */
#include "DialogConnect.h"

#include "WidgetGeneralDialog.h"

QCoro::Task<void> DialogConnect::show(bool isCancelable) {
    const QUrl content(QStringLiteral("qrc:/qt/qml/GuestScreen/dialogs/DialogConnect.qml"));
    const QVariantMap noProperties;
    co_await WidgetGeneralDialog::show(content, QStringLiteral("connect"), noProperties, isCancelable);
}
