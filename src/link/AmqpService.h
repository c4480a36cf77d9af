#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <any>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

struct amqp_frame_t_;

// The one AMQP 0-9-1 connection of the process. A worker thread owns the client library's
// connection; everything it learns (connected, disconnected, errors, messages) reaches the
// object's own thread as signals, in the order it happened, through a bounded inbox: that thread
// takes its news in slices between which the event loop turns (so drawing goes on during a flood
// of messages), and while the inbox holds `inboxCapacity` messages (or `inboxBytes` of bodies) the
// worker reads no more from the broker, which then keeps them in the queue. A message that a newer
// one supersedes (`Settings::succession`) leaves the inbox unread, so the newest is never stuck
// behind a backlog.
class AmqpService : public QObject {
    Q_OBJECT
public:
    // A failure reported by the broker or the client library.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // One message as the object's thread receives it.
    struct Delivery {
        QByteArray body; // whole, or its first bytes when it was over the limit
        qsizetype size = 0;
        std::any read;         // what Settings::read made of the body; empty without a reader
        bool followed = false; // more of the broker's data was waiting when it was read

        bool isCut() const { return body.size() < size; }
    };

    // Deliveries of the one stream (a till's contexts): a new one `replaces` the stream's last
    // message in turn, which leaves the inbox unread if it still waits there, while the new one takes
    // the last place; or it comes `outOfTurn` (older, say), keeps its place and is never replaced.
    enum class Succession { unrelated, replaces, outOfTurn };

    struct Settings {
        QString host;
        int port = 5672;
        QString vhost;
        QString user;
        QString password;
        QString connectionName;
        int connectionAttempts = 5;
        std::chrono::milliseconds attemptPause{1500};
        // Per attempt: the TCP connect, then the protocol handshake and each later request.
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds rpcTimeout{10000};
        // The connection counts as lost after two heartbeat periods without a frame.
        std::chrono::seconds heartbeat{5};
        // AMQP over TLS, the broker's certificate and host name verified against the CAs of `caFile`
        // (by default the system's store).
        bool tls = false;
        QString caFile = QString::fromLatin1(systemCaFile);
        int frameMax = 4096;
        int channelMax = 0;
        int inboxCapacity = 32;
        // The inbox also stops taking messages once their bodies hold this many bytes (it always
        // takes one).
        qsizetype inboxBytes = 16 * 1024 * 1024;
        // A larger body is not kept: its frames are read and dropped as they come, and the receiver
        // gets its first `cutBodyPrefix` bytes and its size.
        qsizetype maxBodyBytes = 4 * 1024 * 1024;
        static constexpr qsizetype cutBodyPrefix = 1024;
        // How long the object's thread handles news before it lets the event loop turn.
        std::chrono::milliseconds inboxSlice{8};
        // Runs on the worker for each delivery, so that costly reading (decoding a large body)
        // happens off the object's thread; what it answers travels with the body. It must touch
        // nothing of other threads.
        std::function<std::any(const Delivery& delivery)> read;
        // How a new delivery stands to an earlier one (both as `read` made them). Runs on the worker
        // with the inbox locked.
        std::function<Succession(const std::any& earlier, const std::any& next)> succession;
    };

    // The system's certificate store as one file.
    static constexpr const char* systemCaFile = "/etc/ssl/certs/ca-certificates.crt";
    // The AMQP-over-TLS port.
    static constexpr int tlsPort = 5671;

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
    // Closes the channel and the connection; later outcomes are no longer signalled. Connection
    // attempts in progress are given up at once.
    QCoro::Task<void> close();
    // The longest a start can take: every connection attempt used up, with the pauses between them.
    std::chrono::milliseconds longestOpening() const;
    QString describe() const;

Q_SIGNALS:
    void connected();
    void disconnected();
    void error(QString message);
    void message(const AmqpService::Delivery& delivery);
    // Messages that newer ones superseded while they waited, since the last such signal; at most
    // one per turn of the inbox.
    void superseded(int count);
    // The broker cancelled the consumer (for example, its queue was deleted).
    void consumerEnded();

private:
    using Command = std::function<QString()>; // runs on the worker, answers an error or ""

    void run();
    bool open(QString& failure);
    // The TCP connection of one attempt; -1 with `failure` set when it failed or was given up.
    int connectSocket(QString& failure);
    void runCommands();
    // Reads what the broker sent, or sleeps until it sends more, a command or the stop comes, or a
    // heartbeat is due.
    void pump();
    // Waits on the broker's socket and the wake-up eventfd together; true when it timed out because
    // a heartbeat is due.
    bool sleepUntilDue();
    // The next frame, waiting up to `timeout`; AMQP_STATUS_OK, AMQP_STATUS_TIMEOUT or a failure.
    int nextFrame(amqp_frame_t_& frame, std::chrono::milliseconds timeout);
    void readDelivery(const amqp_frame_t_& method);
    void handleFrame(const amqp_frame_t_& frame);
    // Wakes the worker out of a connection attempt: its socket is shut down, its waits end.
    void interrupt();
    // Ends the worker's present wait, whichever it is: on the condition or on the sockets.
    void wakeWorker();
    // Takes the eventfd's wake-ups, so that the next wait on it sleeps again.
    void clearWake();
    void shutdown();
    // Queues the command for the worker; it is copied before the first suspension.
    QCoro::Task<void> submit(const Command& command);
    // Appends to the inbox; the first news of an empty inbox schedules a drain.
    void post(std::function<void()> emitter);
    void post(Delivery delivery);
    void drainInbox();
    // Waits until the inbox has room for a message; false when the worker should do other things
    // first (a command or the stop). Keeps the connection alive meanwhile.
    bool waitForRoom();
    void sendHeartbeatIfDue();
    // When the worker's next heartbeat is due (half the negotiated period after the last); never
    // without heartbeats.
    std::chrono::steady_clock::time_point nextHeartbeat() const;
    void fail(const QString& message);
    // The open connection is lost.
    void lose(const QString& message);
    void stopWorker();

    const Settings m_settings;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void(bool)>> m_commands; // called with false when it cannot run
    struct News {
        std::function<void()> emit;       // anything but a message
        std::optional<Delivery> delivery; // a message
        bool outOfTurn = false;           // a message that is never replaced
    };
    void append(News news);                              // with m_mutex held
    void removeMessage(std::deque<News>::iterator news); // with m_mutex held
    void removeReplacedBy(const std::any& next);         // with m_mutex held
    std::deque<News> m_inbox;                            // guarded by m_mutex
    int m_inboxMessages = 0;                             // guarded by m_mutex
    qsizetype m_inboxBytes = 0;                          // guarded by m_mutex
    int m_superseded = 0;                                // guarded by m_mutex
    std::any m_lastInTurn;         // the stream's last message in turn, as read; guarded by m_mutex
    bool m_drainScheduled = false; // guarded by m_mutex
    std::chrono::steady_clock::time_point m_lastHeartbeat; // worker only
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_closed{false};
    std::mutex m_socketMutex;
    int m_socket = -1;                     // the socket of the attempt in progress; m_socketMutex
    int m_wakeFd = -1;                     // an eventfd that ends the worker's waits on sockets
    std::atomic<bool> m_connecting{false}; // a connection attempt or a request waits on the broker
    void* m_connection = nullptr;          // amqp_connection_state_t, worker only
    bool m_open = false;                   // worker only
};
