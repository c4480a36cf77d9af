/*
 * Turns an alert's fields into the properties of a dialog route for WidgetAlert.qml, opens it on
 * the navigator and awaits its close. WidgetAlertState closes that route with the reason "primary"
 * for the button or the countdown, and show() runs onButtonTap only then.
 */
#include "WidgetAlert.h"

#include "AppTranslates.h"
#include "Log.h"
#include "ToolsNavigator.h"

namespace {
QString orNull(const QString& text) {
    // Puts "null" in the log line in place of an empty title.
    return text.isEmpty() ? QStringLiteral("null") : text;
}
} // namespace

WidgetAlert WidgetAlert::errorRetry(QString debugMessage, std::function<void()> callback) {
    WidgetAlert alert(AppTranslates::toString(AppTranslates::Key::errorUnknown));
    alert.buttonText = AppTranslates::toString(AppTranslates::Key::alertRepeat);
    alert.isError = true;
    alert.debugMessage = std::move(debugMessage);
    alert.onButtonTap = std::move(callback);
    // Read by the QML as autoTapSeconds 10.
    alert.autoTapButtonAfter = std::chrono::seconds(10);
    return alert;
}

QVariantMap WidgetAlert::properties() const {
    QVariantMap map;
    map[QStringLiteral("title")] = title;
    map[QStringLiteral("message")] = message ? QVariant(*message) : QVariant();
    map[QStringLiteral("buttonText")] =
        buttonText.value_or(AppTranslates::toString(AppTranslates::Key::alertAccept));
    map[QStringLiteral("isError")] = isError;
    map[QStringLiteral("secondaryButtonText")] =
        secondaryButtonText ? QVariant(*secondaryButtonText) : QVariant();
    // onButtonTapResult is what a primary press closes with, and so what show() answers then. The
    // countdown below truncates: 1500 ms gives 1, and 900 ms gives 0, which presses the button on
    // the first tick.
    map[QStringLiteral("onButtonTapResult")] = onButtonTapResult ? QVariant(*onButtonTapResult) : QVariant();
    // Whole seconds; -1 without a countdown.
    map[QStringLiteral("autoTapSeconds")] =
        autoTapButtonAfter
            ? int(std::chrono::duration_cast<std::chrono::seconds>(*autoTapButtonAfter).count())
            : -1;
    return map;
}

QCoro::Task<QVariant> WidgetAlert::show(bool isCancelable, QString name) const {
    // Every alert shown is logged at error level, whatever isError says.
    logE(QStringLiteral("WidgetAlert: Создано окно ошибки. title[%1] message[%2] debugMessage[%3]")
             .arg(orNull(title), message.value_or(QStringLiteral("null")), debugMessage));
    ToolsNavigator::Route route;
    route.name = std::move(name);
    route.source = QUrl(QStringLiteral("qrc:/qt/qml/GuestScreen/dialogs/WidgetAlert.qml"));
    route.properties = properties();
    route.transition = ToolsNavigator::Transition::dialog;
    route.isCancelable = isCancelable;
    // The callback outlives this alert object's caller frame only as a copy.
    const std::function<void()> onTap = onButtonTap;
    const ToolsNavigator::Closed closed = co_await di.get<ToolsNavigator>().open(std::move(route));
    // Only "primary", from the button or the countdown, runs the callback; the result is returned
    // for every reason.
    if (closed.reason == QLatin1String("primary") && onTap)
        onTap();
    co_return closed.result;
}
