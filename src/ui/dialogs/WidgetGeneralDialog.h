#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>
#include <QVariantMap>

// The frame of every dialog: the content component centred on a rounded panel over a dimmed backdrop
// (dialogs/WidgetGeneralDialog.qml draws it).
class WidgetGeneralDialog {
public:
    // Opens `content` as the dialog `name`. Completes with the value it was closed with: true after
    // the backdrop or the close icon (cancelable dialogs only), nothing after the back action.
    static QCoro::Task<QVariant> show(QUrl content, QString name, QVariantMap properties = {},
                                      bool isCancelable = true);
    // The text "true" that confirmations and the PIN prompt close with; the boolean true of a
    // backdrop tap is not it.
    static bool isTrue(const QVariant& result);
};
