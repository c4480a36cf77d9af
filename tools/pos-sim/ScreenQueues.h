#pragma once

#include "BrokerPublisher.h"
#include "TaskResponse.h"

#include <optional>

// The back end's side of the broker: every terminal component has its queue
// "{terminalId}-{componentKey}", and tasks and configuration updates reach it as messages.
// Failures are logged and answered false; the caller decides what an undelivered message means.
class ScreenQueues {
public:
    explicit ScreenQueues(BrokerPublisher::Settings settings);

    static QString queueName(const QString& terminalId, const QString& componentKey);
    bool declare(const QString& terminalId, const QString& componentKey);
    // A "create_task" message; `createdAt` replaces the task's own time (old or future messages).
    bool sendTask(const TaskResponse& task, std::optional<QString> createdAt = std::nullopt);
    bool sendConfig(const QString& terminalId, const QString& componentKey, const Json& config);
    bool sendRaw(const QString& terminalId, const QString& componentKey, const QByteArray& body);

private:
    BrokerPublisher m_publisher;
};
