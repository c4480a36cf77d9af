#pragma once

#include "AmqpService.h"
#include "CreateTaskData.h"
#include "RabbitMQConfig.h"
#include "RabbitMessage.h"
#include "Registry.h"
#include "SharedOperation.h"

#include <QObject>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>

class QTimer;
class QTcpSocket;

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
    // Re-registers over HTTP (which starts a new consumer in place of the old one) and re-subscribes.
    // Started at once when the connection is lost; while it leaves nothing consuming, it is tried
    // again after each period of `LinkTimings::recoveryBackOff`.
    QCoro::Task<void> recoverConnection();
    // A message body read ahead of the filter; `read` touches no service, so the AMQP worker runs
    // it and the UI thread is spared the decoding of large contexts.
    struct Inbound {
        QByteArray text; // the body for the log, masked; its first bytes only when refused
        QByteArray body;
        std::optional<RabbitMessage> message;
        std::exception_ptr failure; // why the body could not be decoded
        qsizetype refusedSize = 0;  // the size of a body over the limit, which is not decoded
    };
    // `size` beyond the body's own: the body was cut to its first bytes for being over the limit.
    // A context read for its envelope only is read whole by the filter, if it is not superseded first.
    static Inbound read(const QByteArray& body, qsizetype size, CreateTaskData::Reading reading);
    static Inbound read(const QByteArray& body) {
        return read(body, body.size(), CreateTaskData::Reading::whole);
    }
    // Who this screen is, for telling which waiting contexts a new one supersedes off this thread.
    struct Recipient {
        QString terminalId;
        QString componentKey;
        QString pairedTerminalId;
        std::chrono::microseconds futureTolerance;
    };
    // Contexts for `us` from the paired till are one stream: a new one replaces a waiting one when
    // it is not older and not from the suspicious future, or when neither carries "created_at";
    // otherwise it comes out of turn. Anything else is unrelated.
    static AmqpService::Succession succession(const Inbound& waiting, const Inbound& next,
                                              const Recipient& us);
    // The message filter: decodes, checks the addressee, the pairing and the order, then applies.
    void onMessage(const QByteArray& body) { onMessage(read(body)); }
    void onMessage(const Inbound& inbound);
    // "settings_pin" values in a message text replaced by asterisks, for the log; the body itself
    // (not copied) when there is none.
    static QByteArray masked(const QByteArray& body);
    void onDispose() override;

private:
    struct Attempt;

    QCoro::Task<void> start(RabbitMQConfig config);
    QCoro::Task<void> connectedAfterPause(std::shared_ptr<Attempt> attempt, int generation);
    QCoro::Task<void> onConnected();
    QCoro::Task<void> registerAgain();
    AmqpService::Settings clientSettings(const RabbitMQConfig& config) const;
    // `client` null: whichever is current.
    void onDisconnected(const AmqpService* client = nullptr);
    void onError(const QString& error, const AmqpService* client = nullptr);
    void listenToConsumer(AmqpService* client);
    // The consumer's connection or the consumer itself is gone, not by our own stop.
    void onLost();
    void retryLater();
    void watchBroker();
    void probeBroker();
    void stopWatchingBroker();
    void closeLater(std::unique_ptr<AmqpService> client);
    static QCoro::Task<void> closeClient(std::unique_ptr<AmqpService> client);
    void onSuperseded(int count);
    void route(const RabbitMessage& message);
    void applyContext(const class CreateTaskData& task);
    void ignore(const QString& reason);
    QString describeClient() const;
    Recipient recipient() const;

    std::unique_ptr<AmqpService> m_client;   // the one consuming
    std::unique_ptr<AmqpService> m_starting; // the start in progress
    std::shared_ptr<Attempt> m_attempt;      // the outcome of that start
    std::unique_ptr<QTimer> m_retryTimer;
    int m_retries = 0;
    std::unique_ptr<QTimer> m_probeTimer;
    std::unique_ptr<QTcpSocket> m_probe;
    bool m_brokerWasDown = false;
    // The "created_at" of the newest context in turn that an inbox has taken, in microseconds since
    // the epoch; its readers run on the AMQP workers.
    static constexpr std::int64_t noneSeen = std::numeric_limits<std::int64_t>::min();
    std::shared_ptr<std::atomic<std::int64_t>> m_newestSeen =
        std::make_shared<std::atomic<std::int64_t>>(noneSeen);
    std::optional<RabbitMQConfig> m_config;
    std::optional<CreateTaskData::Time> m_lastCreatedAt;
    bool m_isConnected = false;
    bool m_isRecovering = false;
    bool m_isDisposed = false;
    int m_listenGeneration = 0;
    SharedOperation m_pendingStart;
};
