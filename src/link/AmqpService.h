#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

// The one AMQP 0-9-1 connection of the process. A worker thread owns the client library's
// connection; everything it learns (connected, disconnected, errors, messages) reaches the
// object's own thread as queued signals, in the order it happened.
class AmqpService : public QObject {
    Q_OBJECT
public:
    // A failure reported by the broker or the client library.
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
        QString connectionName;
        int connectionAttempts = 5;
        std::chrono::milliseconds attemptPause{1500};
        std::chrono::seconds heartbeat{5};
        int frameMax = 4096;
        int channelMax = 0;
    };

    // "port" as text: a decimal number, else the AMQP default.
    static int parsePort(const QString& text);
    // Eight random letters or digits, then "_" and the component key.
    static QString makeConnectionName(const QString& componentKey);

    explicit AmqpService(Settings settings, QObject* parent = nullptr);
    // Closes the connection and joins the worker.
    ~AmqpService() override;

    const Settings& settings() const { return m_settings; }
    // Opens the connection (with its attempts) and a channel on the worker; `connected` or
    // `error` (then `disconnected`) tells how it went.
    void connect();
    // Channel operations, run on the worker; they fail with the broker's error.
    QCoro::Task<void> declareQueuePassive(QString queue);
    QCoro::Task<void> consume(QString queue, QString consumerTag);
    // Closes the channel and the connection; later outcomes are no longer signalled.
    QCoro::Task<void> close();
    QString describe() const;

Q_SIGNALS:
    void connected();
    void disconnected();
    void error(QString message);
    void message(QByteArray body);
    // The broker cancelled the consumer (for example, its queue was deleted).
    void consumerEnded();

private:
    using Command = std::function<QString()>; // runs on the worker, answers an error or ""

    void run();
    bool open(QString& failure);
    void runCommands();
    void pump();
    void handleUnexpectedFrame();
    void shutdown();
    // Queues the command for the worker; it is copied before the first suspension.
    QCoro::Task<void> submit(const Command& command);
    void post(std::function<void()> emitter);
    void fail(const QString& message);
    void stopWorker();

    const Settings m_settings;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void(bool)>> m_commands; // called with false when it cannot run
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_closed{false};
    void* m_connection = nullptr; // amqp_connection_state_t, worker only
    bool m_open = false;          // worker only
};
