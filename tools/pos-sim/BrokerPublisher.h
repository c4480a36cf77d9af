#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// pos-sim's own connection to the message broker: declares the guest screens' queues and publishes
// to them through the default exchange, each message confirmed by the broker before it returns.
// A broken connection (the broker restarted) is opened anew on the next call.
class BrokerPublisher {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Settings {
        QString host;
        int port = 5672;
        QString vhost;
        QString user;
        QString password;
    };

    explicit BrokerPublisher(Settings settings);
    ~BrokerPublisher();
    BrokerPublisher(const BrokerPublisher&) = delete;
    BrokerPublisher& operator=(const BrokerPublisher&) = delete;

    // Durable, not exclusive, deleted after its last consumer leaves.
    void declareQueue(const QString& queue);
    void publish(const QString& queue, const QByteArray& body);

private:
    template <typename Operation>
    void withConnection(Operation operation);
    void open();
    void close();
    void check(const char* what);
    void awaitConfirm();

    const Settings m_settings;
    void* m_connection = nullptr; // amqp_connection_state_t
};
