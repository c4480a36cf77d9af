/*
 * Wraps BrokerPublisher for the back end's messages to screens. Each terminal component's queue
 * name is built from its two ids, and tasks and configuration updates are wrapped as JSON
 * envelopes with "method" and "data" and sent to that queue. Every call catches the publisher's
 * Error, logs it and returns false.
 */
#include "ScreenQueues.h"

#include "JsonReader.h"
#include "Log.h"

ScreenQueues::ScreenQueues(BrokerPublisher::Settings settings)
    : m_publisher(std::move(settings)) {}

QString ScreenQueues::queueName(const QString& terminalId, const QString& componentKey) {
    // For example, terminal "T1" and component "gs" give the queue "T1-gs".
    return terminalId + QLatin1Char('-') + componentKey;
}

bool ScreenQueues::declare(const QString& terminalId, const QString& componentKey) {
    const QString queue = queueName(terminalId, componentKey);
    try {
        m_publisher.declareQueue(queue);
        logI(QStringLiteral("queue declared [%1]").arg(queue));
        return true;
    } catch (const BrokerPublisher::Error& error) {
        logE(QStringLiteral("queue not declared [%1]").arg(queue), error);
        return false;
    }
}

bool ScreenQueues::sendTask(const TaskResponse& task, std::optional<QString> createdAt) {
    Json data = Json::object();
    data["id"] = task.id.toStdString();
    data["terminal_id"] = task.terminalId.toStdString();
    data["component_key"] = task.componentKey.toStdString();
    data["relative_expiration"] = task.relativeExpiration;
    data["method"] = task.method.toStdString();
    // A task without a payload sends an empty object rather than null.
    data["payload"] = task.payload.value_or(Json::object());
    data["created_at"] = createdAt.value_or(task.createdAt).toStdString();
    const Json envelope = {{"method", "create_task"}, {"data", std::move(data)}};
    return sendRaw(task.terminalId, task.componentKey, QByteArray::fromStdString(JsonReader::dump(envelope)));
}

bool ScreenQueues::sendConfig(const QString& terminalId, const QString& componentKey, const Json& config) {
    // The configuration ends up two levels down, under data.data, beside the terminal id and the
    // component key.
    const Json envelope = {
        {"method", "update_config"},
        {"data",
         {{"terminal_id", terminalId.toStdString()}, {"key", componentKey.toStdString()}, {"data", config}}}};
    return sendRaw(terminalId, componentKey, QByteArray::fromStdString(JsonReader::dump(envelope)));
}

bool ScreenQueues::sendRaw(const QString& terminalId, const QString& componentKey, const QByteArray& body) {
    const QString queue = queueName(terminalId, componentKey);
    try {
        m_publisher.publish(queue, body);
        return true;
    } catch (const BrokerPublisher::Error& error) {
        logE(QStringLiteral("not delivered to [%1]").arg(queue), error);
        return false;
    }
}
