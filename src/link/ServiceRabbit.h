#pragma once

#include "AmqpService.h"
#include "CreateTaskData.h"
#include "RabbitMQConfig.h"
#include "RabbitMessage.h"
#include "Registry.h"
#include "SharedOperation.h"

#include <QObject>
#include <memory>
#include <optional>

class QTimer;

// Owns the listening on the guest screen's queue: (re)connects with the broker account that
// registration returned, consumes the queue and hands every message to the message filter.
class ServiceRabbit : public QObject, public Disposable {
    Q_OBJECT
public:
    bool isConnected() const { return m_isConnected; }
    bool isRecovering() const { return m_isRecovering; }
    int listenGeneration() const { return m_listenGeneration; }
    const std::optional<CreateTaskData::Time>& lastCreatedAt() const { return m_lastCreatedAt; }
    const std::optional<RabbitMQConfig>& config() const { return m_config; }
    QString queueName() const;

    // Completes when the consumer runs; concurrent calls share the start in progress.
    QCoro::Task<void> startListen(RabbitMQConfig config);
    QCoro::Task<void> stopListen();
    // Re-registers and re-subscribes over HTTP, which restarts the listening.
    QCoro::Task<void> recoverConnection();
    // A message body read ahead of the filter; `read` touches no service, so the AMQP worker runs
    // it and the UI thread is spared the decoding of large contexts.
    struct Inbound {
        QString text; // the body for the log, masked
        std::optional<RabbitMessage> message;
        std::exception_ptr failure; // why the body could not be decoded
    };
    static Inbound read(const QByteArray& body);
    // The message filter: decodes, checks the addressee, the pairing and the order, then applies.
    void onMessage(const QByteArray& body) { onMessage(read(body)); }
    void onMessage(const Inbound& inbound);
    // "settings_pin" values in a message text replaced by asterisks, for the log.
    static QString masked(const QByteArray& body);
    void onDispose() override;

private:
    struct Attempt;

    QCoro::Task<void> start(RabbitMQConfig config);
    QCoro::Task<void> connectedAfterPause(std::shared_ptr<Attempt> attempt, int generation);
    QCoro::Task<void> onConnected();
    void onDisconnected();
    void onError(const QString& error);
    void listenToConsumer(int generation);
    void route(const RabbitMessage& message);
    void applyContext(const class CreateTaskData& task);
    void ignore(const QString& reason);
    QString describeClient() const;
    void releaseClient();

    std::unique_ptr<AmqpService> m_client;
    std::optional<RabbitMQConfig> m_config;
    std::optional<CreateTaskData::Time> m_lastCreatedAt;
    bool m_isConnected = false;
    bool m_isRecovering = false;
    bool m_isDisposed = false;
    int m_listenGeneration = 0;
    SharedOperation m_pendingStart;
};
