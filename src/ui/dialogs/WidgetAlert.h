#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

// An alert: title, optional message, error label, one or two buttons and an optional countdown that
// presses the primary button by itself (dialogs/WidgetAlert.qml with WidgetAlertState).
class WidgetAlert {
public:
    explicit WidgetAlert(QString title)
        : title(std::move(title)) {}

    QString title;
    std::optional<QString> message;
    // Technical detail, written to the log only.
    QString debugMessage;
    // The primary button's label; the "alertAccept" text when absent.
    std::optional<QString> buttonText;
    bool isError = false;
    // Called after the primary button (or the countdown) closed the alert.
    std::function<void()> onButtonTap;
    std::optional<QString> onButtonTapResult;
    std::optional<QString> secondaryButtonText;
    std::optional<std::chrono::milliseconds> autoTapButtonAfter;

    // The error alert of a failed start: retries by itself every 10 seconds.
    static WidgetAlert errorRetry(QString debugMessage, std::function<void()> callback);

    // Completes with `onButtonTapResult` after the primary button, true after the backdrop or the
    // close icon, nothing after the secondary button, the back action or an automatic dismissal.
    // `name` is the dialog's name ("alert", or the dialog the alert is the content of).
    QCoro::Task<QVariant> show(bool isCancelable = true, QString name = QStringLiteral("alert")) const;

    // What the QML alert reads.
    QVariantMap properties() const;
};
