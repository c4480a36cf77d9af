/*
 * Listens to the terminal's AMQP queue and applies what arrives: contexts go to ServiceAppContext,
 * config updates to ServiceTerminals, and ping tasks to PingTaskHandler. startListen runs each
 * start through m_pendingStart. A start builds a new AmqpService whose connected, disconnected and
 * error signals settle an Attempt, and only after the pause, a passive queue declare and consume
 * does that client replace m_client. A lost stream triggers recoverConnection, which registers and
 * subscribes again over HTTP, then schedules back-off retries alongside a TCP probe of the broker.
 * Bodies are masked for logs, decoded, filtered by addressee and ordered by createdAt against
 * m_lastCreatedAt and the inbox's newest-seen time.
 */
#include "ServiceRabbit.h"

#include "Config.h"
#include "ErrorReporter.h"
#include "JsonText.h"
#include "LinkTimings.h"
#include "Log.h"
#include "PingTaskHandler.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"
#include "UnhandledErrors.h"

#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Appears only in log lines.
const QString channelName = QStringLiteral("1");

ServiceConnectionHealth& health() {
    return di.get<ServiceConnectionHealth>();
}

// Tells start failures raised here apart from the client's own AmqpService::Error.
class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
} // namespace

// The outcome of one start: the first of connected, disconnected or error settles it.
struct ServiceRabbit::Attempt : QObject {
    Q_OBJECT
public:
    bool settled = false;
    std::exception_ptr error;

    // Connected, disconnected, error, the deadline timer, stopListen and onDispose can all race to
    // settle; only the first outcome is kept and signalled, and a null failure means success.
    void settle(std::exception_ptr failure = nullptr) {
        if (settled)
            return;
        settled = true;
        error = failure;
        Q_EMIT done();
    }

Q_SIGNALS:
    void done();
};

// Named terminal id, dash, component key; e.g. terminal "T7" with key "k" gives "T7-k".
QString ServiceRabbit::queueName() const {
    return di.get<ServiceTerminals>().terminalId() + QLatin1Char('-') + di.get<Config>().componentKey();
}

QString ServiceRabbit::describeClient() const {
    return m_client ? m_client->describe() : QStringLiteral("null");
}

// How a new start relates to one still running is m_pendingStart's decision; isRunning only drives
// the log line.
QCoro::Task<void> ServiceRabbit::startListen(RabbitMQConfig config) {
    if (m_pendingStart.isRunning())
        logI(QStringLiteral("Rabbit startListen: ожидаем завершение предыдущего"));
    // config is captured by value, so the work keeps its own copy.
    const SharedOperation::Work work = [this, config] { return start(config); };
    co_await m_pendingStart.run(work);
}

// Builds the client settings from the config, LinkTimings and the deployment settings.
// maxBodyBytes keeps the client's default unless the deployment gives a number.
AmqpService::Settings ServiceRabbit::clientSettings(const RabbitMQConfig& config) const {
    const auto& timings = LinkTimings::current();
    const DeploymentSettings& deployment = di.get<Config>().settings();
    AmqpService::Settings settings;
    settings.host = config.host;
    settings.port = AmqpService::parsePort(config.port);
    settings.vhost = config.vhost;
    settings.user = config.user;
    settings.password = config.password;
    settings.connectionName = AmqpService::makeConnectionName(di.get<Config>().componentKey());
    settings.connectionAttempts = timings.amqpConnectionAttempts;
    settings.attemptPause = timings.amqpAttemptPause;
    settings.connectTimeout = timings.amqpConnectTimeout;
    settings.rpcTimeout = timings.amqpRpcTimeout;
    settings.heartbeat = std::chrono::seconds(timings.amqpHeartbeatSeconds);
    settings.inboxSlice = timings.amqpInboxSlice;
    settings.maxBodyBytes =
        deployment.number(DeploymentSettings::Key::maxMessageBytes, settings.maxBodyBytes);
    // TLS where the broker offers it on its own port, or where the installation asks for it; never a
    // silent fall-back to plain TCP when it fails.
    const QString tls = deployment.value(DeploymentSettings::Key::amqpTls).trimmed().toLower();
    // "on" forces TLS and "off" forbids it. Any other value, empty included, enables TLS only on
    // AmqpService::tlsPort; e.g. empty with that port gives TLS, while "off" with it gives plain
    // TCP.
    settings.tls = tls == u"on" || (tls != u"off" && settings.port == AmqpService::tlsPort);
    // Only a non-empty value overrides caFile; otherwise the client's default stays.
    if (const QString caFile = deployment.value(DeploymentSettings::Key::amqpCaFile); !caFile.isEmpty())
        settings.caFile = caFile;
    if (settings.tls)
        logI(QStringLiteral("Rabbit: TLS, сертификат брокера проверяется по ca[%1]").arg(settings.caFile));
    // While more deliveries wait, a context is read for its envelope only: a newer one will most
    // likely supersede it before anything reads the rest.
    settings.read = [](const AmqpService::Delivery& delivery) {
        using enum CreateTaskData::Reading;
        return std::any(read(delivery.body, delivery.size, delivery.followed ? envelope : whole));
    };
    // The recipient is fixed when the settings are built, so once per start. The newest-seen value
    // is shared with this object, so applyContext sees what the inbox recorded.
    settings.succession = [us = recipient(), newest = m_newestSeen](const std::any& waiting,
                                                                    const std::any& next) {
        const auto* older = std::any_cast<Inbound>(&waiting);
        const auto* newer = std::any_cast<Inbound>(&next);
        // Anything other than two Inbound values is left alone.
        if (!older || !newer)
            return AmqpService::Succession::unrelated;
        const AmqpService::Succession turn = succession(*older, *newer, us);
        // A context in turn is the newest of the stream the inbox has seen.
        if (const CreateTaskData* task = newer->message ? newer->message->task() : nullptr;
            turn == AmqpService::Succession::replaces && task && task->createdAt) {
            const std::int64_t at = task->createdAt->time_since_epoch().count();
            std::int64_t seen = newest->load();
            // Lock-free maximum: a failing compare_exchange_weak reloads seen, so the loop ends
            // once seen is at least at or the store succeeds; e.g. seen 5 with at 9 stores 9,
            // while seen 12 stays.
            while (seen < at && !newest->compare_exchange_weak(seen, at)) {
            }
        }
        return turn;
    };
    return settings;
}

// The consumer that runs keeps running while the new one starts; only once the new one consumes is
// the old one closed, so that the auto-delete queue always keeps a consumer and a failed start
// leaves the listening as it was.
QCoro::Task<void> ServiceRabbit::start(RabbitMQConfig config) {
    // Kept for probeBroker's host and port.
    m_config = config;
    logI(QStringLiteral("Rabbit startListen запрошен host[%1] port[%2] vhost[%3] user[%4]")
             .arg(config.host, config.port, config.vhost, config.user));
    // connectedAfterPause compares this generation, so a start overtaken by a newer start or a
    // stop abandons itself.
    const int generation = ++m_listenGeneration;
    // Outside a recovery the ordering baseline starts afresh, with no last createdAt and no
    // newest-seen time.
    if (!m_isRecovering) {
        m_lastCreatedAt.reset();
        m_newestSeen->store(noneSeen);
    }

    // A client still opening from an earlier start is closed in the background, while m_client
    // keeps consuming.
    closeLater(std::move(m_starting));
    m_starting = std::make_unique<AmqpService>(clientSettings(config));
    AmqpService* client = m_starting.get();
    // Shared by the signal lambdas, the deadline timer and connectedAfterPause. As the context
    // object of those connections, they also drop when it dies.
    auto attempt = std::make_shared<Attempt>();
    m_attempt = attempt;
    // Connected does not settle the attempt; connectedAfterPause does, after the pause and the
    // consumer setup.
    QObject::connect(client, &AmqpService::connected, attempt.get(), [this, attempt, generation, client] {
        logI(QStringLiteral("Rabbit: подключение открыто client[%1], consumer через [%2] мс")
                 .arg(client->describe())
                 .arg(LinkTimings::current().amqpConsumePause.count()));
        launchGuarded(connectedAfterPause(attempt, generation));
    });
    // A disconnect or error before consuming fails the start with that cause.
    QObject::connect(client, &AmqpService::disconnected, attempt.get(), [this, attempt, client] {
        onDisconnected(client);
        attempt->settle(std::make_exception_ptr(StartError("Отключено от AMQP сервера.")));
    });
    QObject::connect(client, &AmqpService::error, attempt.get(),
                     [this, attempt, client](const QString& error) {
                         onError(error, client);
                         attempt->settle(std::make_exception_ptr(AmqpService::Error(error.toStdString())));
                     });
    // Every attempt used up, the pause and the two requests of the consumer, with room to spare.
    const auto& timings = LinkTimings::current();
    // With the default timings this is longestOpening plus 2000 + 2×10000 + 10000 ms, i.e.
    // longestOpening + 32000 ms.
    const auto deadline = client->longestOpening() + timings.amqpConsumePause +
                          2 * client->settings().rpcTimeout + timings.amqpStartMargin;
    // If the start has settled by then, settle ignores the timeout.
    QTimer::singleShot(deadline, attempt.get(), [attempt, deadline] {
        attempt->settle(
            std::make_exception_ptr(StartError(QStringLiteral("Rabbit startListen: нет ответа за [%1] мс")
                                                   .arg(deadline.count())
                                                   .toStdString())));
    });
    // Issued only after every connection is in place, so no signal is missed.
    client->connect();
    QPointer<ServiceRabbit> self(this);
    // If something already settled the attempt, e.g. a synchronous error from connect, done was
    // emitted before any awaiting, so it is not awaited.
    if (!attempt->settled)
        co_await qCoro(attempt.get(), &Attempt::done);
    if (!self)
        co_return;
    // A newer start may have replaced m_attempt; only this start's own attempt is cleared.
    if (m_attempt == attempt)
        m_attempt.reset();
    if (!attempt->error)
        co_return;
    // Closed only if no newer start has taken m_starting since.
    if (m_starting.get() == client)
        closeLater(std::move(m_starting));
    std::rethrow_exception(attempt->error);
}

// Waits amqpConsumePause or until the attempt settles, checks that this start is still current,
// sets up the consumer, and settles the attempt with the outcome.
QCoro::Task<void> ServiceRabbit::connectedAfterPause(std::shared_ptr<Attempt> attempt, int generation) {
    QPointer<ServiceRabbit> self(this);
    // The pause ends early when the start settles (a stop): nothing waits on past it.
    const std::chrono::milliseconds pause = LinkTimings::current().amqpConsumePause;
    co_await qCoro(attempt.get(), &Attempt::done, pause);
    if (!self || attempt->settled)
        co_return;
    // A newer start bumped the generation, or a stop emptied m_starting.
    if (generation != m_listenGeneration || !m_starting) {
        attempt->settle(std::make_exception_ptr(StartError("Rabbit startListen: запуск заменен")));
        co_return;
    }
    try {
        co_await onConnected();
        attempt->settle();
    } catch (...) {
        attempt->settle(std::current_exception());
    }
}

// Expects m_starting to hold the client that just connected. On success it swaps that client into
// m_client; on failure it counts the error and the disconnect, closes the client, and rethrows.
QCoro::Task<void> ServiceRabbit::onConnected() {
    AmqpService* client = m_starting.get();
    logI(QStringLiteral("Подключено к AMQP серверу. client: %1, channel: %2")
             .arg(client->describe(), channelName));
    health().markRabbitConnected();
    const QString queue = queueName();
    std::exception_ptr failure;
    QPointer<ServiceRabbit> self(this);
    QPointer<AmqpService> alive(client);
    try {
        // The passive declare fails when the queue does not exist; registerAgain registers once
        // more when such an error's text contains NOT_FOUND.
        co_await client->declareQueuePassive(queue);
        logI(QStringLiteral("onQueue Channel %1 name %2").arg(channelName, queue));
        // Listening before the consumer starts: a backlog may arrive before this resumes.
        ++m_listenGeneration;
        listenToConsumer(client);
        co_await client->consume(queue, queue);
        logI(QStringLiteral("onConsumer Channel %1 queue %2").arg(channelName, queue));
    } catch (const std::exception& error) {
        logE(QStringLiteral("Error: %1").arg(QString::fromUtf8(error.what())));
        failure = std::current_exception();
    }
    // Once the service is gone, none of its members may be touched.
    if (!self)
        co_return;
    if (!alive) // closed meanwhile by a stop or the start's deadline, which settled the start
        throw StartError("Rabbit startListen: запуск остановлен");
    // The swap happens only if this client is still the one starting; otherwise a stop or a newer
    // start owns the state.
    if (!failure && m_starting.get() == client) {
        // The new consumer runs: the one it replaces goes.
        std::unique_ptr<AmqpService> replaced = std::exchange(m_client, std::move(m_starting));
        m_isConnected = true;
        if (replaced) {
            logI(QStringLiteral("Rabbit: прежнее подключение закрыто после замены client[%1]")
                     .arg(replaced->describe()));
            health().markRabbitDisconnected();
            closeLater(std::move(replaced));
        }
        co_return;
    }
    // No error, but the client is no longer the one starting, so the start reports that it was
    // stopped.
    if (!failure)
        throw StartError("Rabbit startListen: запуск остановлен");
    // The broker closed the channel; the connection under it would stay open with nobody reading.
    onError(UnhandledErrors::describe(failure), client);
    onDisconnected(client);
    if (m_starting.get() == client)
        closeLater(std::move(m_starting));
    std::rethrow_exception(failure);
}

// Messages are handled whichever client sends them, so deliveries from a client about to be
// replaced still count. consumerEnded and error act only for the current m_client.
void ServiceRabbit::listenToConsumer(AmqpService* client) {
    const QString queue = queueName();
    // Messages of a consumer being replaced still count: the broker has handed them over.
    QObject::connect(client, &AmqpService::message, this, [this](const AmqpService::Delivery& delivery) {
        // Deliveries decoded by settings.read carry an Inbound; anything else is read whole here.
        if (const auto* inbound = std::any_cast<Inbound>(&delivery.read))
            onMessage(*inbound);
        else
            onMessage(read(delivery.body, delivery.size, CreateTaskData::Reading::whole));
    });
    QObject::connect(client, &AmqpService::superseded, this, [this](int count) { onSuperseded(count); });
    // A starting or replaced client ending is handled by its own start or close, not as a loss.
    QObject::connect(client, &AmqpService::consumerEnded, this, [this, client, queue] {
        if (client != m_client.get())
            return;
        logI(QStringLiteral("Rabbit consumer завершен queue[%1]").arg(queue));
        health().markRabbitDisconnected();
        onLost();
    });
    // A lost connection ends the stream with the client's error, which onError counts.
    QObject::connect(client, &AmqpService::error, this, [this, client, queue](const QString& error) {
        if (client != m_client.get())
            return;
        logE(QStringLiteral("Ошибка потока Rabbit consumer queue[%1]").arg(queue), error);
        onLost();
    });
}

// A null client stands for the current one. m_isConnected changes only for the current client, so
// a failing new start leaves the running listener's state alone.
void ServiceRabbit::onDisconnected(const AmqpService* client) {
    logI(QStringLiteral("Отключено от AMQP сервера. client: %1, channel: %2")
             .arg(client ? client->describe() : describeClient(), channelName));
    health().markRabbitDisconnected();
    if (!client || client == m_client.get())
        m_isConnected = false;
}

void ServiceRabbit::onError(const QString& error, const AmqpService* client) {
    logE(QStringLiteral("An error occurred: %1 client: %2, channel: %3")
             .arg(error, client ? client->describe() : describeClient(), channelName));
    health().markRabbitError(error);
    if (!client || client == m_client.get())
        m_isConnected = false;
}

// Tears down retries, the probe, the starting and current clients, and any pending attempt, which
// fails with StartError.
QCoro::Task<void> ServiceRabbit::stopListen() {
    logI(
        QStringLiteral("Rabbit stopListen запрошен isConnected[%1]").arg(m_isConnected ? u"true" : u"false"));
    health().markRabbitDisconnected();
    ++m_listenGeneration;
    m_retryTimer.reset();
    stopWatchingBroker();
    // Moved out first, so a start or recovery resuming during the awaits below finds no client.
    std::unique_ptr<AmqpService> starting = std::move(m_starting);
    std::unique_ptr<AmqpService> client = std::move(m_client);
    m_isConnected = false;
    // A start in progress ends now with an error, whatever stage it is at.
    if (const auto attempt = std::exchange(m_attempt, nullptr))
        attempt->settle(std::make_exception_ptr(StartError("Rabbit startListen: прерван остановкой")));
    QPointer<ServiceRabbit> self(this);
    // Each client is detached from this before closing, so its last message, consumerEnded or
    // error signals cannot reach the handlers here.
    for (auto* closing : {&starting, &client}) {
        if (!*closing)
            continue;
        (*closing)->disconnect(this);
        try {
            // A throwing close is logged, and the client is still deleted.
            co_await (*closing)->close();
        } catch (const std::exception& error) {
            if (self)
                logE(QStringLiteral("Rabbit stopListen: ошибка закрытия AMQP client"), error);
        }
        closing->release()->deleteLater(); // a signal of this client may be on the stack
    }
}

// Signals to this are detached at once, so a closing client cannot trigger onLost; the close
// itself runs detached.
void ServiceRabbit::closeLater(std::unique_ptr<AmqpService> client) {
    if (!client)
        return;
    client->disconnect(this);
    launchGuarded(closeClient(std::move(client)));
}

QCoro::Task<void> ServiceRabbit::closeClient(std::unique_ptr<AmqpService> client) {
    try {
        co_await client->close();
    } catch (const std::exception&) {
        // closed all the same
    }
    client.release()->deleteLater(); // a signal of this client may be what brought us here
}

// Skipped after dispose, while a recovery runs, or when there is no connect data to register with.
void ServiceRabbit::onLost() {
    m_isConnected = false;
    if (m_isDisposed || m_isRecovering || !di.get<ServiceTerminals>().connectData())
        return; // a running recovery looks at the listening when it ends
    logI(QStringLiteral("Rabbit: связь потеряна, восстановление сразу"));
    // A fresh loss restarts the back-off at its first step.
    m_retries = 0;
    launchGuarded(recoverConnection());
}

// With the defaults, the waits are 1000, 2000, 4000, 8000 and 16000 ms, then 30000 ms for every
// later retry, as the index stops at the last entry.
void ServiceRabbit::retryLater() {
    if (m_isDisposed || !di.get<ServiceTerminals>().connectData())
        return;
    const auto& backOff = LinkTimings::current().recoveryBackOff;
    // An empty back-off list falls back to 30 seconds.
    const auto delay = backOff.empty() ? std::chrono::milliseconds(30000)
                                       : backOff[std::min(std::size_t(m_retries), backOff.size() - 1)];
    ++m_retries;
    // The logged attempt is one past the retry count, e.g. the first retry logs attempt 2,
    // counting the recovery that just failed.
    logI(QStringLiteral("Rabbit recoverConnection: повтор через [%1] мс попытка[%2]")
             .arg(delay.count())
             .arg(m_retries + 1));
    // The timer is made once and reused; start restarts it if it is still pending.
    if (!m_retryTimer) {
        m_retryTimer = std::make_unique<QTimer>();
        m_retryTimer->setSingleShot(true);
        QObject::connect(m_retryTimer.get(), &QTimer::timeout, this,
                         [this] { launchGuarded(recoverConnection()); });
    }
    m_retryTimer->start(delay);
    // Probing runs alongside the wait, so a broker that comes back cuts the wait short.
    watchBroker();
}

// While the back-off waits, a broker that could not be reached is asked every probe period whether it
// answers again (the protocol's greeting, nothing more): the recovery then runs at once. A broker that
// answers at the first probe was not what failed, and the back-off alone goes on.
void ServiceRabbit::watchBroker() {
    // Any earlier probe is dropped and m_brokerWasDown cleared, so each watch starts without a
    // failure seen.
    stopWatchingBroker();
    // Without a config there is no host to probe; the back-off timer still runs.
    if (!m_config)
        return;
    m_probeTimer = std::make_unique<QTimer>();
    QObject::connect(m_probeTimer.get(), &QTimer::timeout, this, [this] { probeBroker(); });
    m_probeTimer->start(LinkTimings::current().recoveryProbePeriod);
    // The first probe goes out at once, then one follows each probe period.
    probeBroker();
}

// Each period replaces the probe; one still pending from the previous period means no answer came
// in time.
void ServiceRabbit::probeBroker() {
    if (m_probe) // no answer within a period: down as well
        m_brokerWasDown = true;
    m_probe = std::make_unique<QTcpSocket>();
    QTcpSocket* probe = m_probe.get();
    // Any socket error, such as a refused connection, marks the broker down.
    QObject::connect(probe, &QTcpSocket::errorOccurred, this, [this] { m_brokerWasDown = true; });
    // The protocol header: a broker that runs answers with its first method frame (type 1); a path
    // that accepts connections while the broker behind it is away closes without one.
    QObject::connect(probe, &QTcpSocket::connected, this,
                     [probe] { probe->write(QByteArrayLiteral("AMQP\x00\x00\x09\x01")); });
    QObject::connect(probe, &QTcpSocket::readyRead, this, [this, probe] {
        // peek leaves the bytes unread. Any other first byte marks the broker down, and the next
        // period replaces the socket.
        if (!probe->peek(1).startsWith('\x01')) {
            m_brokerWasDown = true;
            return;
        }
        // Read before stopWatchingBroker, which clears it.
        const bool wasDown = m_brokerWasDown;
        stopWatchingBroker();
        // A broker answering without having failed first was not the cause, so the scheduled retry
        // is left to run.
        if (!wasDown)
            return;
        logI(QStringLiteral("Rabbit: брокер снова отвечает, восстановление сразу"));
        launchGuarded(recoverConnection());
    });
    m_probe->connectToHost(m_config->host, quint16(AmqpService::parsePort(m_config->port)));
}

void ServiceRabbit::stopWatchingBroker() {
    m_probeTimer.reset();
    if (m_probe) {
        m_probe->disconnect(this);
        m_probe->abort();
        m_probe.release()->deleteLater(); // its signal may be what brought us here
    }
    // Cleared so the next watch judges the broker afresh.
    m_brokerWasDown = false;
}

// Registers, then subscribes again. Each step's error is logged and the next step still runs. At
// the end, being connected resets the back-off; otherwise the next retry is scheduled.
QCoro::Task<void> ServiceRabbit::recoverConnection() {
    // One recovery at a time; onLost, the retry timer and the probe can each launch one.
    if (m_isDisposed || m_isRecovering)
        co_return;
    m_isRecovering = true;
    // A pending retry is stopped so it cannot launch another recovery right after this one.
    if (m_retryTimer)
        m_retryTimer->stop();
    stopWatchingBroker();
    logI(QStringLiteral("Rabbit recoverConnection: HTTP connect + subscribe"));
    QPointer<ServiceRabbit> self(this);
    // The registration comes first and the listener keeps consuming meanwhile: a registration that
    // fails leaves it as it was, and the new consumer replaces it before it closes. The ordering
    // baseline stays: a context queued before the recovery must not pass for a new one.
    try {
        co_await registerAgain();
    } catch (const std::exception& error) {
        logE(QStringLiteral("Rabbit recoverConnection: ошибка"), error);
    }
    // The subscription answers with the till's current context, whatever came of the registration.
    try {
        if (self)
            co_await di.get<ServiceTerminals>().sendSubscribe(QStringLiteral("rabbit_reconnect"), false,
                                                              false);
    } catch (const std::exception& error) {
        logE(QStringLiteral("Rabbit recoverConnection: ошибка"), error);
    }
    // If the service is gone, the flag is left as it was, since nothing reads it afterwards.
    if (!self)
        co_return;
    m_isRecovering = false;
    // Connected here means a consumer runs at the end of these steps; only then does the back-off
    // start over.
    if (m_isConnected)
        m_retries = 0;
    else
        retryLater();
}

// Registers and listens again; a queue that is gone by the time the listener declares it
// (NOT_FOUND) is declared anew by one more registration.
QCoro::Task<void> ServiceRabbit::registerAgain() {
    auto& terminals = di.get<ServiceTerminals>();
    try {
        co_await terminals.sendConnect(false, false);
        co_return;
    } catch (const std::exception& error) {
        // Recognised by the error text only; any other error propagates to recoverConnection.
        if (!QString::fromUtf8(error.what()).contains(QLatin1String("NOT_FOUND")))
            throw;
    }
    logI(QStringLiteral("Rabbit recoverConnection: очереди нет, повторная регистрация"));
    // A single retry; a second failure propagates.
    co_await terminals.sendConnect(false, false);
}

// E.g. {"settings_pin": "12\"3", "a":1} becomes {"settings_pin": "***", "a":1}, and
// "settings_pin":1234} becomes "settings_pin":"***"}.
QByteArray ServiceRabbit::masked(const QByteArray& body) {
    // The value of every "settings_pin" key, quoted or not, becomes "***".
    static const QByteArray key = QByteArrayLiteral("\"settings_pin\"");
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    QByteArray text = body;
    // The search resumes after each replacement. A key not followed by ':' is skipped by resuming
    // just past it.
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at)) {
        qsizetype value = at + key.size();
        while (value < text.size() && isBlank(text[value]))
            ++value;
        if (value >= text.size() || text[value] != ':') {
            at = value;
            continue;
        }
        ++value;
        while (value < text.size() && isBlank(text[value]))
            ++value;
        qsizetype end = value;
        if (end < text.size() && text[end] == '"') {
            for (++end; end < text.size() && text[end] != '"'; ++end)
                end += text[end] == '\\' ? 1 : 0;
            // An unterminated string is masked to the end of the body.
            end = std::min(end + 1, text.size());
        } else {
            while (end < text.size() && !isBlank(text[end]) && !QByteArrayView(",}]").contains(text[end]))
                ++end;
        }
        text.replace(value, end - value, QByteArrayLiteral("\"***\""));
        // 5 is the length of "***" with its quotes, so the search continues just past the
        // replacement.
        at = value + 5;
    }
    return text;
}

// Turns one body into an Inbound: masked text for logs, the raw body for a later full read, the
// decoded message or the decode failure, and refusedSize when the delivered body is shorter than
// its real size.
ServiceRabbit::Inbound ServiceRabbit::read(const QByteArray& body, qsizetype size,
                                           CreateTaskData::Reading reading) {
    if (size > body.size()) {
        // Over the limit: the size and the first characters say what it was, nothing is decoded.
        QByteArray start = masked(body);
        // The first 200 characters are re-encoded to find their byte length, so the cut never
        // splits a multi-byte UTF-8 character.
        start.truncate(QString::fromUtf8(start).left(200).toUtf8().size());
        return Inbound{start, {}, std::nullopt, nullptr, size};
    }
    Inbound inbound{masked(body), body, std::nullopt, nullptr, 0};
    // A decode failure is kept, not thrown, so onMessage can log and report it with the text.
    try {
        const JsonText json(std::string_view(body.data(), std::size_t(body.size())));
        inbound.message = RabbitMessage::read(json.root(), reading);
    } catch (...) {
        inbound.failure = std::current_exception();
    }
    return inbound;
}

// Only two contexts addressed to this terminal and component, and to the paired till, are related.
// Without createdAt on both, next replaces waiting; with createdAt on just one, they are out of
// turn. Otherwise next replaces waiting when it is not older and not beyond the future tolerance.
AmqpService::Succession ServiceRabbit::succession(const Inbound& waiting, const Inbound& next,
                                                  const Recipient& us) {
    using enum AmqpService::Succession;
    const auto context = [&us](const Inbound& inbound) -> const CreateTaskData* {
        if (!inbound.message || !inbound.message->isGsUpdateContext())
            return nullptr;
        const CreateTaskData* task = inbound.message->task();
        const bool ours = task->terminalId == us.terminalId && task->componentKey == us.componentKey &&
                          task->contextTerminalId == us.pairedTerminalId;
        return ours ? task : nullptr;
    };
    const CreateTaskData* older = context(waiting);
    const CreateTaskData* newer = context(next);
    if (!older || !newer)
        return unrelated;
    if (!older->createdAt || !newer->createdAt)
        return !older->createdAt && !newer->createdAt ? replaces : outOfTurn;
    const auto now =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    const bool inTurn =
        *newer->createdAt >= *older->createdAt && *newer->createdAt <= now + us.futureTolerance;
    return inTurn ? replaces : outOfTurn;
}

// A snapshot of this terminal and component, the paired till's terminal id and the future
// tolerance.
ServiceRabbit::Recipient ServiceRabbit::recipient() const {
    const auto& pairing = di.get<ServicePayloads>().data();
    return Recipient{di.get<ServiceTerminals>().terminalId(), di.get<Config>().componentKey(),
                     pairing ? pairing->payload.connection.terminalId : QString(),
                     LinkTimings::current().futureTolerance};
}

// Superseded contexts were delivered but never reach onMessage, so they are counted as received
// here.
void ServiceRabbit::onSuperseded(int count) {
    logI(QStringLiteral("Пропущены контексты, замененные более новыми в очереди count[%1]").arg(count));
    health().markRabbitMessageReceived(count);
}

void ServiceRabbit::onMessage(const Inbound& inbound) {
    if (inbound.message && inbound.message->lacksContext()) {
        onMessage(read(inbound.body)); // nothing superseded it: its context is needed now
        return;
    }
    // Counted before any filtering, so ignored and failing messages are part of the received total
    // too.
    health().markRabbitMessageReceived();
    // Only read sets refusedSize, for an over-limit body; the text is then its masked start, at
    // most 200 characters.
    if (inbound.refusedSize > 0) {
        logE(QStringLiteral("Отклонено сообщение больше предела size[%1] start[%2]")
                 .arg(inbound.refusedSize)
                 .arg(QString::fromUtf8(inbound.text)));
        ignore(QStringLiteral("слишком_большое_сообщение"));
        return;
    }
    logD(QStringLiteral("Received "), inbound.text);
    // A stored decode failure and a routing exception both end in the same log, health count and
    // error report.
    try {
        if (inbound.failure)
            std::rethrow_exception(inbound.failure);
        route(*inbound.message);
    } catch (const std::exception& error) {
        logE(QStringLiteral("Failed decode payload [%1]").arg(QString::fromUtf8(inbound.text)), error);
        health().markRabbitDecodeError(QString::fromUtf8(error.what()));
        // The regex strips leading digits from the type name, e.g. "9MyError" becomes "MyError".
        ErrorReporter::reportException(
            QString::fromLatin1(typeid(error).name()).remove(QRegularExpression(QStringLiteral("^\\d+"))),
            QString::fromUtf8(error.what()), QStringLiteral("ServiceRabbit.onMessage"));
    }
}

void ServiceRabbit::ignore(const QString& reason) {
    health().markRabbitIgnored(reason);
}

// Filters by addressee, then dispatches: config updates go to ServiceTerminals, contexts to
// applyContext, pings to PingTaskHandler in the background, and any other method is ignored.
void ServiceRabbit::route(const RabbitMessage& message) {
    const auto& terminals = di.get<ServiceTerminals>();
    const QString expectedComponent = di.get<Config>().componentKey();
    const auto [terminalId, componentKey] = message.addressee();
    if (terminalId != terminals.terminalId() || componentKey != expectedComponent) {
        logT(QStringLiteral("Игнор сообщения: не совпали terminalId или componentKey messageTerminalId[%1] "
                            "expectedTerminalId[%2] messageComponentKey[%3] expectedComponentKey[%4]")
                 .arg(terminalId, terminals.terminalId(), componentKey, expectedComponent));
        ignore(QStringLiteral("несовпадение_terminal_или_component"));
        return;
    }
    if (const auto* update = message.configUpdate()) {
        di.get<ServiceTerminals>().updateConfig(update->data);
        return;
    }
    const CreateTaskData& task = *message.task();
    if (task.isGsUpdateContext()) {
        applyContext(task);
    } else if (task.isGuestScreenPing()) {
        // Detached, so routing is not held up; PingTaskHandler logs its own failures.
        launchGuarded(di.get<PingTaskHandler>().handle(task.id));
    } else {
        logT(QStringLiteral("Игнор rabbit-сообщения с неподдерживаемым методом method[%1]")
                 .arg(message.method));
        ignore(QStringLiteral("неподдерживаемый_метод"));
    }
}

namespace {
using Time = CreateTaskData::Time;

// In UTC, to the microsecond.
QString printed(const std::optional<Time>& time) {
    // ISODate output in UTC ends with Z, which chopped(1) removes before the six-digit
    // microseconds and a new Z are added. floor keeps times before the epoch right, e.g. -0.5 s
    // gives second -1 plus 500000 µs.
    if (!time)
        return QStringLiteral("null");
    const auto since = time->time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    return QDateTime::fromSecsSinceEpoch(seconds.count(), Qt::UTC).toString(Qt::ISODate).chopped(1) +
           QStringLiteral(".%1Z").arg((since - seconds).count(), 6, 10, QLatin1Char('0'));
}
QString printed(const std::optional<QString>& text) {
    return text.value_or(QStringLiteral("null"));
}
} // namespace

// Applies a context only if it comes from the paired till and is in order. Times beyond the future
// tolerance are dropped, and a context older than the newest known one by more than reorderWindow
// is ignored.
void ServiceRabbit::applyContext(const CreateTaskData& task) {
    const AppContext& context = *task.context;
    const auto& pairing = di.get<ServicePayloads>().data();
    const std::optional<QString> payloadTerminalId =
        pairing ? std::optional(pairing->payload.connection.terminalId) : std::nullopt;
    // A missing pairing, or a context without a terminal id, also counts as another terminal.
    if (!pairing || !context.terminalId || *context.terminalId != *payloadTerminalId) {
        logI(QStringLiteral(
                 "Игнор сообщения от другого терминала. messageTerminalId[%1] contextTerminalId[%2] "
                 "payloadTerminalId[%3]")
                 .arg(task.terminalId, printed(context.terminalId), printed(payloadTerminalId)));
        ignore(QStringLiteral("несовпадение_payload_terminal"));
        return;
    }
    const auto& timings = LinkTimings::current();
    const Time now =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    const Time horizon = now + timings.futureTolerance;
    const std::optional<Time>& created = task.createdAt;
    // A baseline beyond the horizon would make every later context look old, so it is dropped.
    if (m_lastCreatedAt && *m_lastCreatedAt > horizon) {
        logE(QStringLiteral("Сброс некорректного prevCreatedAt из будущего prevCreatedAt[%1] now[%2]")
                 .arg(printed(m_lastCreatedAt), printed(now)));
        m_lastCreatedAt.reset();
    }
    if (created && *created > horizon) {
        logE(QStringLiteral("Игнор сообщения с подозрительным createdAt из будущего newCreatedAt[%1] now[%2]")
                 .arg(printed(created), printed(now)));
        ignore(QStringLiteral("createdAt_из_будущего"));
        return;
    }
    // Judged against the newest context the inbox has seen as well: one still waiting behind this
    // one would otherwise follow an older state shown for a turn.
    std::optional<Time> prev = m_lastCreatedAt;
    // prev becomes the later of the last applied createdAt and the inbox's newest seen; noneSeen
    // means the inbox has seen nothing since the baseline was reset.
    if (const std::int64_t seen = m_newestSeen->load();
        seen != noneSeen && (!prev || *prev < Time(Time::duration(seen))))
        prev = Time(Time::duration(seen));
    if (prev && created && *created < *prev) {
        const std::chrono::microseconds delta = *prev - *created;
        const auto deltaMs = std::chrono::duration_cast<std::chrono::milliseconds>(delta).count();
        const QString times = QStringLiteral("prevCreatedAt[%1] newCreatedAt[%2] deltaMs[%3]")
                                  .arg(printed(prev), printed(created), QString::number(deltaMs));
        // E.g. with the default 10000 ms window and prev 12:00:10, a context created at 12:00:05
        // (5000 ms behind) is applied, while one at 11:59:59 (11000 ms behind) is ignored.
        if (delta > timings.reorderWindow) {
            logI(QStringLiteral("Игнор старого сообщения. ") + times);
            ignore(QStringLiteral("старое_сообщение"));
            return;
        }
        logI(QStringLiteral("Принимаем слегка несортированное сообщение ") + times);
    }
    // A context without createdAt skips the ordering check, is always applied, and leaves
    // m_lastCreatedAt empty.
    if (!created)
        logI(QStringLiteral("Применяем контекст без createdAt prevCreatedAt[%1] contextTerminalId[%2]")
                 .arg(printed(prev), printed(context.terminalId)));
    m_lastCreatedAt = created;
    const std::optional<Order>& order = context.order;
    logI(QStringLiteral(
             "Применяем app context createdAt[%1] currentIikoScreen[%2] orderOpened[%3] orderId[%4] "
             "orderNumber[%5]")
             .arg(printed(created), printed(context.currentIikoScreen),
                  context.orderOpened ? (*context.orderOpened ? u"true" : u"false") : u"null",
                  order ? order->id : QStringLiteral("null"),
                  order ? printed(order->number) : QStringLiteral("null")));
    di.get<ServiceAppContext>().setContext(context);
    di.get<ServiceTerminals>().updateSubscribedAt();
    // Health receives the sender's createdAt text, not the parsed time.
    health().markContextUpdated(task.createdAtText);
}

void ServiceRabbit::onDispose() {
    // Set first, so onLost, retryLater and recoverConnection do nothing from here on.
    m_isDisposed = true;
    m_retryTimer.reset();
    stopWatchingBroker();
    if (const auto attempt = std::exchange(m_attempt, nullptr))
        attempt->settle(std::make_exception_ptr(StartError("Rabbit startListen: прерван остановкой")));
    logI(
        QStringLiteral("Rabbit stopListen запрошен isConnected[%1]").arg(m_isConnected ? u"true" : u"false"));
    if (di.isRegistered<ServiceConnectionHealth>()) // it may already be gone at shutdown
        health().markRabbitDisconnected();
    ++m_listenGeneration;
    m_starting.reset(); // closes the connection and joins its worker
    m_client.reset();
    m_isConnected = false;
}

#include "ServiceRabbit.moc"
