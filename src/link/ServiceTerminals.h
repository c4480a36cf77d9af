#pragma once

#include "ConnectData.h"
#include "ConnectResponse.h"
#include "Registry.h"
#include "SharedOperation.h"
#include "TaskResponse.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class QTimer;
class TaskData;
class TerminalConfigData;

// This guest screen as a terminal of the back end: its own terminal id, the registration
// ("connect") with the broker account and staff settings it returns, the subscription to the paired
// plug-in, and the link validation by a ping task every minute.
class ServiceTerminals : public Disposable {
public:
    ServiceTerminals();
    ~ServiceTerminals() override;

    // Restores the registration and the terminal id, or makes and stores a new id on the first start.
    void init();
    const QString& terminalId() const { return m_terminalId; }
    const std::optional<ConnectResponse>& connectData() const { return m_connectData; }
    const std::optional<QDateTime>& subscribedAt() const { return m_subscribedAt; }

    void setData(std::optional<ConnectResponse> response);
    // Unpairing: drops the registration and stops the link validation; the terminal id stays.
    void clear();
    bool isOperational() const;
    // The staff PIN; empty when the back end says no PIN is asked.
    QString getSettingsPin() const;
    // A configuration update from the broker: memory only, the stored registration stays.
    void updateConfig(const TerminalConfigData& data);

    QCoro::Task<ConnectResponse> sendConnect(bool withProgressDialog, bool isShowDefaultErrors = true);
    // The final subscribe task, or nothing when there is no pairing to subscribe to.
    QCoro::Task<std::optional<TaskResponse>> sendSubscribe(QString source = QStringLiteral("ручной"),
                                                           bool isShowDefaultErrors = true,
                                                           bool withProgressDialog = false);
    void startSubscriptionTimer();
    bool isSubscriptionTimerActive() const;
    QCoro::Task<void> sendPing();
    QCoro::Task<void> completeGuestScreenPingTask(QString taskId);
    void updateSubscribedAt() { m_subscribedAt = QDateTime::currentDateTime(); }
    void onDispose() override;

    // The error text of a task result: its "message", the text itself, or the result printed.
    static std::optional<QString> _extractTaskErrorMessage(const std::optional<Json>& result);
    // The registration as it may be logged: broker password and PIN replaced by asterisks.
    static QString maskedForLog(const Json& json);

    static const QString keyTerminalId;
    static const QString keyStorage;

private:
    QCoro::Task<ConnectData> _connectAttributes();
    QString _resolveAppVersionLabel() const;
    QCoro::Task<TaskResponse> _resolveFinalTask(TaskResponse task);
    QCoro::Task<TaskResponse> _readTask(QString taskId);
    void _applySubscription(const TaskResponse& task, const QString& source);
    QCoro::Task<void> _onSubscriptionTimerFire();
    QCoro::Task<void> _runPingValidation();
    QCoro::Task<void> _pollPingTask(QString taskId);
    QCoro::Task<void> _recover();

    QString m_terminalId;
    std::optional<ConnectResponse> m_connectData;
    std::optional<QDateTime> m_subscribedAt;
    std::unique_ptr<QTimer> m_subscriptionTimer;
    SharedOperation m_pingValidation;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
