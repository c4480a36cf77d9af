#include "AmqpService.h"

#include "AmqpReply.h"
#include "CrashRecord.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QRandomGenerator>
#include <algorithm>
#include <amqp.h>
#include <amqp_ssl_socket.h>
#include <amqp_tcp_socket.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr amqp_channel_t channelId = 1;
// How long the worker waits for the rest of a delivery that has begun (and, without an eventfd, at
// most between looks for commands).
constexpr std::chrono::milliseconds pollPeriod{20};

amqp_connection_state_t state(void* connection) {
    return static_cast<amqp_connection_state_t>(connection);
}

amqp_bytes_t bytes(const QByteArray& data) {
    return amqp_bytes_t{std::size_t(data.size()), const_cast<char*>(data.data())};
}

// Data of the broker already read or still in the socket: most likely further deliveries.
bool moreWaiting(amqp_connection_state_t connection) {
    if (amqp_data_in_buffer(connection) || amqp_frames_enqueued(connection))
        return true;
    pollfd socket{amqp_get_sockfd(connection), POLLIN, 0};
    return ::poll(&socket, 1, 0) > 0;
}

timeval toTimeval(std::chrono::milliseconds duration) {
    return timeval{long(duration.count() / 1000), long((duration.count() % 1000) * 1000)};
}

QString describeStatus(int status) {
    return QString::fromUtf8(amqp_error_string2(status));
}
} // namespace

int AmqpService::parsePort(const QString& text) {
    bool ok = false;
    const int port = text.toInt(&ok, 10);
    return ok && port > 0 && port < 65536 ? port : 5672;
}

QString AmqpService::makeConnectionName(const QString& componentKey) {
    static const QString alphabet =
        QStringLiteral("AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890");
    QString name;
    for (int i = 0; i < 8; ++i)
        name += alphabet[QRandomGenerator::global()->bounded(int(alphabet.size()))];
    return name + QLatin1Char('_') + componentKey;
}

AmqpService::AmqpService(Settings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

AmqpService::~AmqpService() {
    interrupt();
    stopWorker();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

std::chrono::milliseconds AmqpService::longestOpening() const {
    const int attempts = std::max(1, m_settings.connectionAttempts);
    return attempts * (m_settings.connectTimeout + m_settings.rpcTimeout) +
           (attempts - 1) * m_settings.attemptPause;
}

void AmqpService::interrupt() {
    {
        std::lock_guard lock(m_socketMutex);
        m_closed = true;
        // A handshake or a request waiting on the broker ends at once; an idle connection is closed
        // in good order by the worker.
        if (m_connecting && m_socket >= 0)
            ::shutdown(m_socket, SHUT_RDWR);
    }
    wakeWorker();
}

void AmqpService::wakeWorker() {
    // Through the mutex: a worker between testing its wait's condition and sleeping on it would miss
    // a flag set without the mutex (the stop, the close).
    { std::lock_guard lock(m_mutex); }
    m_wake.notify_all();
    if (m_wakeFd >= 0) {
        const eventfd_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
    }
}

void AmqpService::clearWake() {
    eventfd_t count = 0;
    [[maybe_unused]] const auto read = ::read(m_wakeFd, &count, sizeof count);
}

QString AmqpService::describe() const {
    return QStringLiteral("%1@%2:%3").arg(m_settings.connectionName, m_settings.host).arg(m_settings.port);
}

void AmqpService::connect() {
    if (m_thread.joinable())
        return;
    qDebug().noquote() << " [*] AMQP запрошено подключение client[" + describe() + "]";
    m_thread = std::thread([this] { run(); });
}

void AmqpService::stopWorker() {
    m_closed = true;
    m_stopping = true;
    wakeWorker();
    if (m_thread.joinable())
        m_thread.join();
}

void AmqpService::post(std::function<void()> emitter) {
    if (m_closed)
        return;
    std::lock_guard lock(m_mutex);
    append({std::move(emitter), std::nullopt, false});
}

void AmqpService::post(Delivery delivery) {
    if (m_closed)
        return;
    std::lock_guard lock(m_mutex);
    bool outOfTurn = false;
    if (m_settings.succession) {
        const std::any& next = delivery.read;
        // Measured against the stream's last message in turn, waiting or not; the first message of
        // the stream against itself (in turn, unless the rule refuses it alone).
        Succession turn =
            m_lastInTurn.has_value() ? m_settings.succession(m_lastInTurn, next) : Succession::unrelated;
        if (turn == Succession::unrelated)
            turn = m_settings.succession(next, next);
        outOfTurn = turn == Succession::outOfTurn;
        if (turn == Succession::replaces) {
            m_lastInTurn = next;
            removeReplacedBy(next);
        }
    }
    append({nullptr, std::move(delivery), outOfTurn});
}

// The stream's one waiting message in turn, if there is one, is pointless now.
void AmqpService::removeReplacedBy(const std::any& next) {
    for (auto it = m_inbox.rbegin(); it != m_inbox.rend(); ++it) {
        if (!it->delivery || it->outOfTurn)
            continue;
        const Succession succession = m_settings.succession(it->delivery->read, next);
        if (succession == Succession::replaces) {
            removeMessage(std::next(it).base());
            ++m_superseded;
        }
        if (succession != Succession::unrelated)
            return;
    }
}

void AmqpService::append(News news) {
    if (news.delivery) {
        ++m_inboxMessages;
        m_inboxBytes += news.delivery->body.size();
    }
    m_inbox.push_back(std::move(news));
    // Queued to this object's thread; dropped with the object if it is gone by then.
    if (!std::exchange(m_drainScheduled, true))
        QMetaObject::invokeMethod(this, &AmqpService::drainInbox, Qt::QueuedConnection);
}

void AmqpService::removeMessage(std::deque<News>::iterator news) {
    --m_inboxMessages;
    m_inboxBytes -= news->delivery->body.size();
    m_inbox.erase(news);
}

void AmqpService::drainInbox() {
    const QPointer<AmqpService> self(this);
    const auto sliceEnd = std::chrono::steady_clock::now() + m_settings.inboxSlice;
    bool first = true;
    bool more = true;
    int skipped = 0;
    for (;;) {
        News news;
        {
            std::lock_guard lock(m_mutex);
            skipped += std::exchange(m_superseded, 0);
            if (m_inbox.empty()) {
                m_drainScheduled = false;
                more = false;
                break;
            }
            if (!std::exchange(first, false) && std::chrono::steady_clock::now() >= sliceEnd)
                break;
            news = std::move(m_inbox.front());
            if (news.delivery) {
                --m_inboxMessages;
                m_inboxBytes -= news.delivery->body.size();
            }
            m_inbox.pop_front();
        }
        if (news.delivery)
            m_wake.notify_all(); // room for the worker again
        if (!m_closed) {
            if (news.delivery)
                Q_EMIT message(*news.delivery);
            else
                news.emit();
        }
        if (!self)
            return; // a receiver deleted this object
    }
    if (skipped > 0 && !m_closed)
        Q_EMIT superseded(skipped);
    // The rest after the event loop has turned, so that a frame can be drawn in between.
    if (more && self)
        QMetaObject::invokeMethod(this, &AmqpService::drainInbox, Qt::QueuedConnection);
}

void AmqpService::lose(const QString& message) {
    m_open = false;
    fail(message);
}

void AmqpService::fail(const QString& message) {
    qDebug().noquote() << " [*] Исключение AMQP" << message;
    post([this, message] { Q_EMIT error(message); });
    post([this] { Q_EMIT disconnected(); });
}

void AmqpService::run() {
    CrashRecord::prepareThread();
    QString failure;
    if (open(failure)) {
        qDebug().noquote() << "\033[32m AMQP client Connected channel[" << channelId << "]\033[0m";
        post([this] { Q_EMIT connected(); });
    } else if (!m_stopping) {
        fail(failure);
    }
    while (!m_stopping) {
        runCommands();
        if (m_open) {
            pump();
        } else {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_commands.empty(); });
        }
    }
    shutdown();
    std::deque<std::function<void(bool)>> left;
    {
        std::lock_guard lock(m_mutex);
        left.swap(m_commands);
    }
    for (auto& command : left)
        command(false);
}

int AmqpService::connectSocket(QString& failure) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray host = m_settings.host.toUtf8();
    const QByteArray port = QByteArray::number(m_settings.port);
    if (const int status = ::getaddrinfo(host.constData(), port.constData(), &hints, &found); status != 0) {
        failure = QStringLiteral("connection failed: ") + QString::fromUtf8(::gai_strerror(status));
        return -1;
    }
    int connectedSocket = -1;
    for (addrinfo* address = found; address && connectedSocket < 0 && !m_closed; address = address->ai_next) {
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address->ai_protocol);
        if (fd < 0)
            continue;
        int status = ::connect(fd, address->ai_addr, address->ai_addrlen);
        if (status < 0 && errno == EINPROGRESS) {
            // Waits for the connection or for `interrupt`, whichever comes first; a command queued
            // meanwhile wakes the wait too, which then goes on.
            const auto deadline = std::chrono::steady_clock::now() + m_settings.connectTimeout;
            pollfd waits[2] = {{fd, POLLOUT, 0}, {m_wakeFd, POLLIN, 0}};
            int ready = 0;
            for (;;) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                ready = ::poll(waits, 2, int(std::max<std::int64_t>(left.count(), 0)));
                if (ready <= 0 || !(waits[1].revents & POLLIN) || m_closed)
                    break;
                clearWake();
                waits[1].revents = 0;
                if (waits[0].revents)
                    break;
            }
            const bool interrupted = waits[1].revents & POLLIN;
            int error = ready == 0 ? ETIMEDOUT : 0;
            socklen_t length = sizeof error;
            if (ready > 0 && !interrupted)
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            status = ready > 0 && !interrupted && error == 0 ? 0 : -1;
            errno = error;
        }
        if (status == 0) {
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            connectedSocket = fd;
        } else {
            failure = QStringLiteral("connection failed: ") + QString::fromLocal8Bit(::strerror(errno));
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    return connectedSocket;
}

bool AmqpService::open(QString& failure) {
    const auto givenUp = [this] { return m_stopping || m_closed; };
    for (int attempt = 1; attempt <= m_settings.connectionAttempts && !givenUp(); ++attempt) {
        if (attempt > 1) {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, m_settings.attemptPause, givenUp);
            if (givenUp())
                break;
        }
        amqp_connection_state_t connection = amqp_new_connection();
        m_connecting = true;
        int fd = -1;
        if (m_settings.tls) {
            amqp_socket_t* socket = amqp_ssl_socket_new(connection);
            const QByteArray caFile = m_settings.caFile.toLocal8Bit();
            amqp_ssl_socket_set_verify_peer(socket, 1);
            amqp_ssl_socket_set_verify_hostname(socket, 1);
            int status =
                socket ? amqp_ssl_socket_set_cacert(socket, caFile.constData()) : AMQP_STATUS_NO_MEMORY;
            if (status != AMQP_STATUS_OK) {
                failure = QStringLiteral("TLS: the CA file cannot be read: ") + m_settings.caFile;
                amqp_destroy_connection(connection);
                m_connecting = false;
                return false; // another attempt reads the same file
            }
            // The TLS socket makes its own TCP connection, which only its time-out ends.
            timeval connectTimeout = toTimeval(m_settings.connectTimeout);
            const QByteArray host = m_settings.host.toUtf8();
            status = amqp_socket_open_noblock(socket, host.constData(), m_settings.port, &connectTimeout);
            const bool refused = status == AMQP_STATUS_SSL_CONNECTION_FAILED ||
                                 status == AMQP_STATUS_SSL_ERROR ||
                                 status == AMQP_STATUS_SSL_HOSTNAME_VERIFY_FAILED ||
                                 status == AMQP_STATUS_SSL_PEER_VERIFY_FAILED;
            if (refused) {
                // The same certificate again would be refused the same way.
                failure = QStringLiteral("TLS: the broker's certificate or host name was not verified "
                                         "against ca[%1]: %2")
                              .arg(m_settings.caFile, describeStatus(status));
                amqp_destroy_connection(connection);
                m_connecting = false;
                return false;
            }
            if (status != AMQP_STATUS_OK)
                failure = QStringLiteral("connection failed: ") + describeStatus(status);
            else
                fd = amqp_get_sockfd(connection);
        } else {
            fd = connectSocket(failure);
            if (fd >= 0)
                amqp_tcp_socket_set_sockfd(amqp_tcp_socket_new(connection), fd);
        }
        {
            // From here on `interrupt` shuts the socket down, so that the handshake ends too.
            std::lock_guard lock(m_socketMutex);
            m_socket = fd;
        }
        if (fd < 0 || m_closed) {
            std::lock_guard lock(m_socketMutex);
            m_socket = -1;
            amqp_destroy_connection(connection);
            m_connecting = false;
            continue;
        }
        timeval rpcTimeout = toTimeval(m_settings.rpcTimeout);
        amqp_set_handshake_timeout(connection, &rpcTimeout);
        amqp_set_rpc_timeout(connection, &rpcTimeout);

        const QByteArray name = m_settings.connectionName.toUtf8();
        amqp_table_entry_t capabilities[2];
        capabilities[0].key = amqp_cstring_bytes("consumer_cancel_notify");
        capabilities[0].value.kind = AMQP_FIELD_KIND_BOOLEAN;
        capabilities[0].value.value.boolean = 1;
        capabilities[1].key = amqp_cstring_bytes("authentication_failure_close");
        capabilities[1].value.kind = AMQP_FIELD_KIND_BOOLEAN;
        capabilities[1].value.value.boolean = 1;
        amqp_table_entry_t entries[2];
        entries[0].key = amqp_cstring_bytes("connection_name");
        entries[0].value.kind = AMQP_FIELD_KIND_UTF8;
        entries[0].value.value.bytes = bytes(name);
        entries[1].key = amqp_cstring_bytes("capabilities");
        entries[1].value.kind = AMQP_FIELD_KIND_TABLE;
        entries[1].value.value.table = amqp_table_t{2, capabilities};
        const amqp_table_t properties{2, entries};

        const QByteArray vhost = m_settings.vhost.toUtf8();
        const QByteArray user = m_settings.user.toUtf8();
        const QByteArray password = m_settings.password.toUtf8();
        const amqp_rpc_reply_t login =
            amqp_login_with_properties(connection, vhost.constData(), m_settings.channelMax,
                                       m_settings.frameMax, int(m_settings.heartbeat.count()), &properties,
                                       AMQP_SASL_METHOD_PLAIN, user.constData(), password.constData());
        QString refusal;
        if (login.reply_type == AMQP_RESPONSE_NORMAL) {
            amqp_channel_open(connection, channelId);
            refusal = AmqpReply::describe(amqp_get_rpc_reply(connection));
        }
        const bool opened = login.reply_type == AMQP_RESPONSE_NORMAL && refusal.isEmpty() && !m_closed;
        {
            std::lock_guard lock(m_socketMutex);
            m_connecting = false;
            if (!opened)
                m_socket = -1;
        }
        if (login.reply_type != AMQP_RESPONSE_NORMAL) {
            failure = AmqpReply::describe(login);
            amqp_destroy_connection(connection);
            if (login.reply_type == AMQP_RESPONSE_SERVER_EXCEPTION)
                return false; // refused credentials or virtual host: another attempt cannot help
            continue;
        }
        if (!opened) {
            failure = refusal;
            amqp_destroy_connection(connection);
            return false;
        }
        m_connection = connection;
        m_open = true;
        m_lastHeartbeat = std::chrono::steady_clock::now();
        return true;
    }
    return false;
}

void AmqpService::runCommands() {
    std::unique_lock lock(m_mutex);
    if (m_commands.empty())
        return; // most turns: no deque made (each allocates)
    std::deque<std::function<void(bool)>> commands;
    commands.swap(m_commands);
    lock.unlock();
    for (auto& command : commands) {
        // A request may wait on the broker for its time-out: `interrupt` may cut it short meanwhile.
        m_connecting = m_open;
        command(m_open);
        m_connecting = false;
    }
}

bool AmqpService::waitForRoom() {
    std::unique_lock lock(m_mutex);
    const auto hasRoom = [this] {
        return m_inboxMessages == 0 ||
               (m_inboxMessages < m_settings.inboxCapacity && m_inboxBytes < m_settings.inboxBytes);
    };
    if (hasRoom())
        return true;
    const auto woken = [&] { return m_stopping || !m_commands.empty() || hasRoom(); };
    const auto due = nextHeartbeat();
    if (due == std::chrono::steady_clock::time_point::max())
        m_wake.wait(lock, woken);
    else
        m_wake.wait_until(lock, due, woken);
    return hasRoom();
}

std::chrono::steady_clock::time_point AmqpService::nextHeartbeat() const {
    const std::chrono::milliseconds period = std::chrono::seconds(amqp_get_heartbeat(state(m_connection)));
    if (period.count() <= 0)
        return std::chrono::steady_clock::time_point::max();
    return m_lastHeartbeat + period / 2;
}

// The library sends heartbeats only while it reads, and only once a whole period has passed; the
// worker sends its own every half period before it sleeps or while it waits for room, or the broker
// would drop the connection of a screen that is merely idle or busy.
void AmqpService::sendHeartbeatIfDue() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextHeartbeat())
        return;
    m_lastHeartbeat = now;
    amqp_frame_t heartbeat{};
    heartbeat.frame_type = AMQP_FRAME_HEARTBEAT;
    heartbeat.channel = 0;
    const int status = amqp_send_frame(state(m_connection), &heartbeat);
    if (status != AMQP_STATUS_OK)
        lose(describeStatus(status));
}

int AmqpService::nextFrame(amqp_frame_t& frame, std::chrono::milliseconds timeout) {
    timeval wait = toTimeval(timeout);
    // The library sends and checks heartbeats while it waits here (with no wait at all it only
    // sends them).
    return amqp_simple_wait_frame_noblock(state(m_connection), &frame, &wait);
}

bool AmqpService::sleepUntilDue() {
    int timeout = -1;
    if (const auto due = nextHeartbeat(); due != std::chrono::steady_clock::time_point::max()) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now()).count();
        timeout = int(std::clamp<std::int64_t>(left, 0, std::numeric_limits<int>::max()));
    }
    if (m_wakeFd < 0) // no eventfd: commands are looked for at a steady pace instead
        timeout = timeout < 0 ? int(pollPeriod.count()) : std::min(timeout, int(pollPeriod.count()));
    pollfd waits[2] = {{amqp_get_sockfd(state(m_connection)), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int ready = ::poll(waits, 2, timeout);
    if (waits[1].revents & POLLIN)
        clearWake();
    return ready == 0;
}

void AmqpService::pump() {
    if (!waitForRoom()) {
        sendHeartbeatIfDue();
        return;
    }
    amqp_maybe_release_buffers(state(m_connection));
    amqp_frame_t frame;
    // What the broker sent is read without waiting (the library or TLS may hold some that the socket
    // no longer shows); when there is nothing, the worker sleeps until the broker sends more, a
    // command or the stop comes, or a heartbeat is due.
    int status = nextFrame(frame, std::chrono::milliseconds(0));
    if (status == AMQP_STATUS_TIMEOUT) {
        sendHeartbeatIfDue();
        if (!m_open || !sleepUntilDue())
            return;
        // Quiet for half a heartbeat: a read that may wait lets the library notice a broker that
        // has stopped sending.
        status = nextFrame(frame, std::chrono::milliseconds(1));
        if (status == AMQP_STATUS_TIMEOUT)
            return;
    }
    if (status != AMQP_STATUS_OK) {
        lose(describeStatus(status));
        return;
    }
    if (frame.frame_type == AMQP_FRAME_METHOD && frame.payload.method.id == AMQP_BASIC_DELIVER_METHOD)
        readDelivery(frame);
    else
        handleFrame(frame);
}

// A delivery frame by frame: the content header gives the body's size; a body over the limit is
// dropped frame by frame as it comes, so that it never takes more than its first bytes and a frame.
void AmqpService::readDelivery(const amqp_frame_t& method) {
    amqp_connection_state_t connection = state(m_connection);
    const amqp_channel_t channel = method.channel;
    amqp_frame_t frame;
    const auto nextOfDelivery = [&]() -> bool {
        while (!m_stopping && !m_closed) {
            const int status = nextFrame(frame, pollPeriod);
            if (status == AMQP_STATUS_TIMEOUT)
                continue;
            if (status != AMQP_STATUS_OK) {
                lose(describeStatus(status));
                return false;
            }
            if (frame.frame_type == AMQP_FRAME_METHOD) {
                handleFrame(frame); // the broker closing the channel or the connection midway
                return false;
            }
            if (frame.channel == channel)
                return true;
        }
        return false;
    };
    if (!nextOfDelivery())
        return;
    if (frame.frame_type != AMQP_FRAME_HEADER) {
        lose(describeStatus(AMQP_STATUS_UNEXPECTED_STATE));
        return;
    }
    const qsizetype size = qsizetype(
        std::min<std::uint64_t>(frame.payload.properties.body_size, std::numeric_limits<qsizetype>::max()));
    const qsizetype kept =
        size > m_settings.maxBodyBytes ? std::min(Settings::cutBodyPrefix, m_settings.maxBodyBytes) : size;
    QByteArray body;
    body.reserve(kept);
    for (qsizetype received = 0; received < size;) {
        if (!nextOfDelivery())
            return;
        if (frame.frame_type != AMQP_FRAME_BODY) {
            lose(describeStatus(AMQP_STATUS_UNEXPECTED_STATE));
            return;
        }
        const amqp_bytes_t& fragment = frame.payload.body_fragment;
        const qsizetype room = kept - body.size();
        if (room > 0)
            body.append(static_cast<const char*>(fragment.bytes), std::min(room, qsizetype(fragment.len)));
        received += qsizetype(fragment.len);
        amqp_maybe_release_buffers_on_channel(connection, channel);
    }
    Delivery delivery{body, size, {}, moreWaiting(connection)};
    if (m_settings.read) {
        try {
            delivery.read = m_settings.read(delivery);
        } catch (...) {
            // left empty: the receiver reads the body itself
        }
    }
    post(std::move(delivery));
}

// A frame other than a delivery: a cancelled consumer, or the broker closing the channel or connection.
void AmqpService::handleFrame(const amqp_frame_t& frame) {
    amqp_connection_state_t connection = state(m_connection);
    if (frame.frame_type != AMQP_FRAME_METHOD)
        return;
    switch (frame.payload.method.id) {
    case AMQP_BASIC_CANCEL_METHOD:
        post([this] { Q_EMIT consumerEnded(); });
        return;
    case AMQP_CHANNEL_CLOSE_METHOD: {
        const auto* close = static_cast<amqp_channel_close_t*>(frame.payload.method.decoded);
        const QString reason = QStringLiteral("channel closed by the broker: %1 %2")
                                   .arg(close->reply_code)
                                   .arg(AmqpReply::text(close->reply_text));
        amqp_channel_close_ok_t ok{};
        amqp_send_method(connection, frame.channel, AMQP_CHANNEL_CLOSE_OK_METHOD, &ok);
        lose(reason);
        return;
    }
    case AMQP_CONNECTION_CLOSE_METHOD: {
        const auto* close = static_cast<amqp_connection_close_t*>(frame.payload.method.decoded);
        const QString reason = QStringLiteral("connection closed by the broker: %1 %2")
                                   .arg(close->reply_code)
                                   .arg(AmqpReply::text(close->reply_text));
        amqp_connection_close_ok_t ok{};
        amqp_send_method(connection, 0, AMQP_CONNECTION_CLOSE_OK_METHOD, &ok);
        lose(reason);
        return;
    }
    default:
        return; // acknowledgements and returns are not used here
    }
}

void AmqpService::shutdown() {
    if (!m_connection)
        return;
    amqp_connection_state_t connection = state(m_connection);
    if (m_open) {
        // A broker that does not answer must not hold the shutdown.
        timeval quick = toTimeval(std::chrono::milliseconds(300));
        amqp_set_rpc_timeout(connection, &quick);
        amqp_channel_close(connection, channelId, AMQP_REPLY_SUCCESS);
        amqp_connection_close(connection, AMQP_REPLY_SUCCESS);
    }
    {
        std::lock_guard lock(m_socketMutex);
        m_socket = -1;
    }
    amqp_destroy_connection(connection);
    m_connection = nullptr;
    m_open = false;
}

QCoro::Task<void> AmqpService::submit(const Command& command) {
    if (!m_thread.joinable() || m_stopping)
        throw Error("the AMQP connection is not open");
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back([promise, command](bool open) {
            promise->addResult(open ? command() : QStringLiteral("the AMQP connection is not open"));
            promise->finish();
        });
    }
    wakeWorker();
    const QString failure = co_await future;
    if (!failure.isEmpty())
        throw Error(failure.toStdString());
}

// The commands are named locals: GCC 12 may destroy a lambda built inside a co_await operand twice.

QCoro::Task<void> AmqpService::declareQueuePassive(QString queue) {
    const Command declare = [this, queue] {
        const QByteArray name = queue.toUtf8();
        // passive, durable, not exclusive, auto-delete, no arguments
        amqp_queue_declare(state(m_connection), channelId, bytes(name), 1, 1, 0, 1, amqp_empty_table);
        const QString failure = AmqpReply::describe(amqp_get_rpc_reply(state(m_connection)));
        if (!failure.isEmpty())
            m_open = false; // a refused declare closes the channel
        return failure;
    };
    co_await submit(declare);
}

QCoro::Task<void> AmqpService::consume(QString queue, QString consumerTag) {
    const Command start = [this, queue, consumerTag] {
        const QByteArray name = queue.toUtf8();
        const QByteArray tag = consumerTag.toUtf8();
        // no-local false, no-ack true, exclusive false
        amqp_basic_consume(state(m_connection), channelId, bytes(name), bytes(tag), 0, 1, 0,
                           amqp_empty_table);
        return AmqpReply::describe(amqp_get_rpc_reply(state(m_connection)));
    };
    co_await submit(start);
}

QCoro::Task<void> AmqpService::close() {
    if (!m_thread.joinable())
        co_return;
    // Outcomes of a connection being closed on purpose are not news; an attempt in progress ends.
    interrupt();
    try {
        const Command closeConnection = [this] {
            shutdown();
            return QString();
        };
        co_await submit(closeConnection);
    } catch (const Error&) {
        // already closed
    }
    stopWorker();
}
