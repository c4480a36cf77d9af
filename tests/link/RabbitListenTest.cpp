#include "Broker.h"
#include "RabbitTest.h"
#include "RawAmqp.h"
#include "Registry.h"
#include "ServiceConnectionHealth.h"
#include "ServiceRabbit.h"
#include "ServiceTerminals.h"

#include <QDateTime>

using namespace std::chrono_literals;

using RabbitListenTest = RabbitTest;

TEST_F(RabbitListenTest, RegistrationStartsListeningAndPublishedContextsAreShown) {
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    EXPECT_TRUE(di.get<ServiceRabbit>().isConnected());
    Broker::publish(queue, contextMessage(QStringLiteral("OrderScreen")));
    EXPECT_TRUE(shows(QStringLiteral("OrderScreen")));
    EXPECT_TRUE(di.get<ServiceTerminals>().isOperational());
    EXPECT_TRUE(logContains(QStringLiteral("\"password\":\"***\"")));
    EXPECT_FALSE(logLines().join('\n').contains(QStringLiteral("\"password\":\"guest\"")));
}

TEST_F(RabbitListenTest, TwoQuickStartsShareOneConnection) {
    auto first = di.get<ServiceRabbit>().startListen(brokerAccount());
    await(di.get<ServiceRabbit>().startListen(brokerAccount(QStringLiteral("dropped"))));
    await(std::move(first));
    EXPECT_TRUE(logContains(QStringLiteral("Rabbit startListen: ожидаем завершение предыдущего")));
    EXPECT_TRUE(waitUntil([&] { return ourConnections() == 1; }));
}

TEST_F(RabbitListenTest, RefusedCredentialsFailTheStart) {
    try {
        await(di.get<ServiceRabbit>().startListen(brokerAccount(QStringLiteral("wrong"))));
        ADD_FAILURE() << "the start succeeded";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("ACCESS_REFUSED")))
            << error.what();
    }
    EXPECT_FALSE(di.get<ServiceRabbit>().isConnected());
}

TEST_F(RabbitListenTest, ARefusedDeclareIsAnErrorAndADisconnectAndClosesTheConnection) {
    Broker::deleteQueue(queue);
    const int errors = di.get<ServiceConnectionHealth>().counters().rabbitErrors;
    EXPECT_THROW(await(di.get<ServiceRabbit>().startListen(brokerAccount())), std::exception);
    EXPECT_FALSE(di.get<ServiceRabbit>().isConnected());
    EXPECT_EQ(di.get<ServiceConnectionHealth>().counters().rabbitErrors, errors + 1);
    EXPECT_TRUE(logContains(QStringLiteral("Отключено от AMQP сервера.")));
    EXPECT_TRUE(waitUntil([&] { return ourConnections() == 0; }, 20s));
    Broker::declareQueue(queue);
}

TEST_F(RabbitListenTest, ALostBrokerIsADisconnectAndRecoveryConsumesAgain) {
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    Broker::publish(queue, contextMessage(QStringLiteral("Before")));
    ASSERT_TRUE(shows(QStringLiteral("Before")));
    const int disconnects = di.get<ServiceConnectionHealth>().counters().rabbitDisconnects;
    Broker::stopApp();
    const bool noticed = waitUntil([] { return !di.get<ServiceRabbit>().isConnected(); }, 20s);
    const bool operational = di.get<ServiceTerminals>().isOperational();
    Broker::startApp();
    ASSERT_TRUE(noticed);
    EXPECT_FALSE(operational);
    // The stream's error marks the connection lost; its disconnect is counted when it closes.
    EXPECT_TRUE(waitUntil(
        [&] { return di.get<ServiceConnectionHealth>().counters().rabbitDisconnects > disconnects; }, 20s));
    EXPECT_TRUE(waitUntil(
        [&] { return logContains(QStringLiteral("Ошибка потока Rabbit consumer queue[%1]").arg(queue)); },
        20s));

    // The loss starts the recovery at once; it is tried again until the broker is back.
    EXPECT_TRUE(logContains(QStringLiteral("Rabbit: связь потеряна, восстановление сразу")));
    Broker::declareQueue(queue);
    EXPECT_TRUE(waitUntil([] { return di.get<ServiceRabbit>().isConnected(); }, 60s));
    Broker::publish(queue, contextMessage(QStringLiteral("After")));
    EXPECT_TRUE(shows(QStringLiteral("After")));
    // The recovery ends with the subscription.
    EXPECT_TRUE(waitUntil([] {
        return di.get<ServiceConnectionHealth>().counters().subscribeSuccessesBySource.count(
                   QStringLiteral("rabbit_reconnect")) >= 1;
    }));
}

// Hostile bodies: each is refused with one bounded log line, nothing else is disturbed, and the next
// context is shown.
TEST_F(RabbitListenTest, DeepNestingAndAHugeBodyAreRefusedAndTheNextContextIsShown) {
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    auto& health = di.get<ServiceConnectionHealth>();
    const auto before = health.counters();
    QByteArray huge = contextMessage(QStringLiteral("Huge"));
    huge.insert(1, "\"padding\":\"" + QByteArray(16 * 1024 * 1024, 'x') + "\",");
    Broker::publishAll(queue, {QByteArray(200000, '[') + QByteArray(200000, ']'), QByteArray(200000, '{'),
                               huge, contextMessage(QStringLiteral("After"))});
    ASSERT_TRUE(shows(QStringLiteral("After")));

    const auto after = health.counters();
    EXPECT_EQ(after.rabbitMessages - before.rabbitMessages, 4);
    EXPECT_EQ(after.rabbitDecodeErrors - before.rabbitDecodeErrors, 2);
    EXPECT_EQ(after.ignoredByReason.count(QStringLiteral("слишком_большое_сообщение")), 1);
    const QStringList refused = logLines().filter(QStringLiteral("Отклонено сообщение больше предела"));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains(QStringLiteral("size[%1] start[{\"padding\":\"xxx").arg(huge.size())))
        << refused[0].left(300).toStdString();
    EXPECT_LT(refused[0].size(), 400);
    EXPECT_TRUE(logContains(QStringLiteral("refused: nested deeper than 64 levels")));
    for (const QString& line : logLines())
        EXPECT_LT(line.size(), 2 * 8000 + 300);
}

// The back end declares the screen's auto-delete queue at each registration, as the real one does.
// A recovery starts the new consumer before it closes the old one, so that the queue survives the
// registration; when the queue is gone all the same it registers once more; it ends with the
// subscription; and contexts queued before it that are older than the one shown are not applied.
TEST_F(RabbitListenTest, ARecoveryKeepsTheQueueRegistersAgainOnceAndAppliesNoOlderContext) {
    Broker::deleteQueue(queue);
    const auto declareAutoDeleted = [this] {
        amqp_connection_state_t connection = RawAmqp::open(Broker::port());
        RawAmqp::declare(connection, queue.toUtf8());
        amqp_connection_close(connection, AMQP_REPLY_SUCCESS);
        amqp_destroy_connection(connection);
    };
    const auto at = [](int seconds) {
        return QDateTime::currentDateTimeUtc().addSecs(seconds).toString(Qt::ISODateWithMs);
    };
    int connects = 0;
    server.setScript([&](const RecordedRequest& request) {
        if (request.target.endsWith("/connect")) {
            // The first recovery's registration declares nothing: the queue lives on by the running
            // consumer. At the second the queue is gone; the registration after that declares it,
            // with older contexts the till had queued.
            ++connects;
            if (connects == 1 || connects == 4)
                declareAutoDeleted();
            if (connects == 3)
                Broker::deleteQueue(queue);
            if (connects == 4)
                Broker::publishAll(queue, {contextMessage(QStringLiteral("Old"), at(-60)),
                                           contextMessage(QStringLiteral("Old"), at(-50))});
        }
        return backEnd(request);
    });
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    Broker::publish(queue, contextMessage(QStringLiteral("Newest"), at(-1)));
    ASSERT_TRUE(shows(QStringLiteral("Newest")));

    auto& health = di.get<ServiceConnectionHealth>();
    await(di.get<ServiceRabbit>().recoverConnection());
    EXPECT_EQ(connects, 2);
    EXPECT_EQ(Broker::consumers(queue), 1);
    EXPECT_FALSE(logContains(QStringLiteral("Rabbit recoverConnection: очереди нет")));

    const int received = health.counters().rabbitMessages;
    await(di.get<ServiceRabbit>().recoverConnection());
    EXPECT_EQ(connects, 4);
    EXPECT_TRUE(logContains(QStringLiteral("Rabbit recoverConnection: очереди нет, повторная регистрация")));
    EXPECT_TRUE(di.get<ServiceRabbit>().isConnected());
    EXPECT_EQ(health.counters().subscribeSuccessesBySource.count(QStringLiteral("rabbit_reconnect")), 2);
    // The older contexts arrive (one may replace the other while waiting) and are refused as old.
    EXPECT_TRUE(waitUntil([&] { return health.counters().rabbitMessages == received + 2; }));
    EXPECT_GE(health.counters().ignoredByReason.count(QStringLiteral("старое_сообщение")), 1);
    EXPECT_FALSE(logContains(QStringLiteral("currentIikoScreen[Old]")));
    EXPECT_TRUE(shows(QStringLiteral("Newest")));
    Broker::publish(queue, contextMessage(QStringLiteral("After"), at(0)));
    EXPECT_TRUE(shows(QStringLiteral("After")));
}

// A context that came out of turn (older than one before it) is judged against the newest context
// the inbox has seen, not only the last one applied: it never shows for a turn before the newest.
TEST_F(RabbitListenTest, AnOlderContextIsNotShownBeforeTheNewestTheInboxHasSeen) {
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    const auto at = [](int seconds) {
        return QDateTime::currentDateTimeUtc().addSecs(seconds).toString(Qt::ISODateWithMs);
    };
    Broker::publishAll(queue, {contextMessage(QStringLiteral("Earlier"), at(-20)),
                               contextMessage(QStringLiteral("OutOfTurn"), at(-35)),
                               contextMessage(QStringLiteral("Newest"), at(-5))});
    ASSERT_TRUE(shows(QStringLiteral("Newest")));
    // Refused as old. On a busy machine the newest may reach the inbox before "Earlier" is taken, which
    // is then refused as old too, or the waiting ones are skipped for the newest: never shown either way.
    EXPECT_TRUE(waitUntil([&] {
        return di.get<ServiceConnectionHealth>().counters().ignoredByReason.count(
                   QStringLiteral("старое_сообщение")) >= 1 ||
               logContains(QStringLiteral("замененные более новыми в очереди"));
    }));
    EXPECT_FALSE(logContains(QStringLiteral("currentIikoScreen[OutOfTurn]")));
}
