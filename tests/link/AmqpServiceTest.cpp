/*
 * Runs `AmqpService` against a real test broker reached through `Broker`, which also declares,
 * fills, lists and deletes queues and can stop and start the broker app. Each test connects with
 * the settings from `brokerSettings`, waits on the `connected` signal, awaits the service's
 * operations, and watches its signals through `QSignalSpy`. Every test that uses a queue takes a
 * fresh one from `freshQueue`, so tests share no queue. The tests cover port parsing, connection
 * names, ordered delivery, back pressure from a busy owner thread, waking a sleeping worker,
 * superseded and cut messages, the ways a connection fails, and closing.
 */
#include "AmqpService.h"

#include "Broker.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUuid>

using namespace std::chrono_literals;

namespace {
AmqpService::Settings brokerSettings() {
    AmqpService::Settings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = Broker::port();
    settings.vhost = QStringLiteral("/");
    settings.user = QStringLiteral("guest");
    settings.password = QStringLiteral("guest");
    settings.connectionName = AmqpService::makeConnectionName(QStringLiteral("guest-screen-app"));
    // A 10 ms pause keeps the retries of the unreachable-broker test short.
    settings.attemptPause = 10ms;
    return settings;
}

QString freshQueue() {
    // A random UUID keeps each test's queue apart from every other queue on the broker.
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("-guest-screen-app");
}
} // namespace

class AmqpServiceTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // An `ASSERT` in `SetUp` stops the test before its body runs when no broker is there.
        ASSERT_TRUE(Broker::available()) << "the test broker is not running";
    }
};

TEST(AmqpSettings, PortAndConnectionName) {
    // An empty, non-numeric or out-of-range text such as "70000" falls back to 5672.
    EXPECT_EQ(AmqpService::parsePort(QStringLiteral("5673")), 5673);
    EXPECT_EQ(AmqpService::parsePort(QString()), 5672);
    EXPECT_EQ(AmqpService::parsePort(QStringLiteral("abc")), 5672);
    EXPECT_EQ(AmqpService::parsePort(QStringLiteral("70000")), 5672);
    const QString name = AmqpService::makeConnectionName(QStringLiteral("guest-screen-app"));
    // The name is eight letters or digits, an underscore and the given name, and two calls give
    // different names.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[A-Za-z0-9]{8}_guest-screen-app$")).match(name).hasMatch());
    EXPECT_NE(name, AmqpService::makeConnectionName(QStringLiteral("guest-screen-app")));
}

TEST_F(AmqpServiceTest, ConsumesPublishedMessagesInOrderUnderItsConnectionName) {
    const QString queue = freshQueue();
    Broker::declareQueue(queue);
    AmqpService service(brokerSettings());
    QSignalSpy connected(&service, &AmqpService::connected);
    QSignalSpy messages(&service, &AmqpService::message);
    service.connect();
    ASSERT_TRUE(connected.wait(10000));
    await(service.declareQueuePassive(queue));
    // A backlog arrives at once: a delivery tells whether more were waiting behind it.
    QList<QByteArray> bodies;
    for (int n = 1; n <= 20; ++n)
        bodies.push_back(QStringLiteral(R"({"n":%1})").arg(n).toUtf8());
    // Publishing all twenty before consuming puts the whole backlog on the queue at once.
    Broker::publishAll(queue, bodies);
    await(service.consume(queue, queue));
    EXPECT_TRUE(Broker::connectionNames().contains(service.settings().connectionName));

    ASSERT_TRUE(waitUntil([&] { return messages.size() == bodies.size(); }));
    int followed = 0;
    for (int i = 0; i < bodies.size(); ++i) {
        const auto delivery = messages[i][0].value<AmqpService::Delivery>();
        EXPECT_EQ(delivery.body, bodies[i]);
        followed += delivery.followed ? 1 : 0;
    }
    // At least one delivery must have had another behind it, but the last one never does.
    EXPECT_GT(followed, 0);
    EXPECT_FALSE(messages.back()[0].value<AmqpService::Delivery>().followed);

    QElapsedTimer closing;
    closing.start();
    await(service.close());
    // Closing takes well under a second, and the broker then drops the connection by its name.
    EXPECT_LT(closing.elapsed(), 1000);
    EXPECT_TRUE(
        waitUntil([&] { return !Broker::connectionNames().contains(service.settings().connectionName); }));
    Broker::deleteQueue(queue);
}

// The worker reads on only while the owner's thread keeps up: a thread busy for longer than the
// broker waits for a heartbeat holds the reading up, not the connection, and what the reader made
// of each body arrives with it.
TEST_F(AmqpServiceTest, AFullInboxPausesTheReadingAndKeepsTheConnectionAlive) {
    const QString queue = freshQueue();
    Broker::declareQueue(queue);
    auto settings = brokerSettings();
    settings.heartbeat = 1s;
    // With room for two bytes, the inbox is full once "a" and "bb" are waiting.
    settings.inboxBytes = 2; // full after "a" and "bb"
    // The reader's result is the body size, and each delivery carries it back in `read`.
    settings.read = [](const AmqpService::Delivery& delivery) { return std::any(delivery.body.size()); };
    AmqpService service(settings);
    QSignalSpy connected(&service, &AmqpService::connected);
    QSignalSpy disconnected(&service, &AmqpService::disconnected);
    QSignalSpy messages(&service, &AmqpService::message);
    service.connect();
    ASSERT_TRUE(connected.wait(10000));
    await(service.consume(queue, queue));
    const QList<QByteArray> bodies{"a", "bb", "ccc", "dddd"};
    Broker::publishAll(queue, bodies);
    // Four seconds is four heartbeats with the event loop held still; the broker must not drop the
    // connection.
    QThread::sleep(4); // busy, without turning the event loop, for four heartbeats
    ASSERT_TRUE(waitUntil([&] { return messages.size() == bodies.size(); }));
    for (int i = 0; i < bodies.size(); ++i) {
        const auto delivery = messages[i][0].value<AmqpService::Delivery>();
        EXPECT_EQ(delivery.body, bodies[i]);
        EXPECT_EQ(std::any_cast<qsizetype>(delivery.read), bodies[i].size());
    }
    Broker::publish(queue, "after");
    EXPECT_TRUE(waitUntil([&] { return messages.size() == bodies.size() + 1; }));
    // No disconnect took place, even though the owner thread was blocked for all four heartbeats.
    EXPECT_TRUE(disconnected.isEmpty());
    Broker::deleteQueue(queue);
}

// Between heartbeats the worker sleeps on the broker's socket: a command, a message and the close
// each wake it at once, not when the next heartbeat is due.
TEST_F(AmqpServiceTest, TheSleepingWorkerWakesAtOnceForACommandAMessageAndTheClose) {
    const QString queue = freshQueue();
    Broker::declareQueue(queue);
    auto settings = brokerSettings();
    settings.heartbeat = 60s; // sleeps of up to 30 s
    AmqpService service(settings);
    QSignalSpy connected(&service, &AmqpService::connected);
    QSignalSpy messages(&service, &AmqpService::message);
    service.connect();
    ASSERT_TRUE(connected.wait(10000));
    QTest::qWait(300); // the worker has nothing to do and falls asleep
    QElapsedTimer taking;
    taking.start();
    await(service.declareQueuePassive(queue));
    await(service.consume(queue, queue));
    // 10 s is far below the 30 s sleep, so passing shows that the command woke the worker.
    EXPECT_LT(taking.elapsed(), 10000);
    QTest::qWait(300);
    Broker::publish(queue, "woken");
    EXPECT_TRUE(waitUntil([&] { return messages.size() == 1; }, 10s));
    QTest::qWait(300);
    taking.restart();
    await(service.close());
    EXPECT_LT(taking.elapsed(), 10000);
    Broker::deleteQueue(queue);
}

// While the owner's thread is busy, a message that supersedes a waiting one takes the last place in
// its stead, and the owner learns how many were dropped once per turn; a body over the limit
// arrives cut, with its size.
TEST_F(AmqpServiceTest, ANewerMessageSupersedesAWaitingOneAndABodyOverTheLimitArrivesCut) {
    const QString queue = freshQueue();
    Broker::declareQueue(queue);
    auto settings = brokerSettings();
    // Bodies are cut to 8 bytes, and the reader keeps only the first byte as the key for
    // `succession`.
    settings.maxBodyBytes = 8;
    settings.read = [](const AmqpService::Delivery& delivery) { return std::any(delivery.body.left(1)); };
    // "s…" replaces a waiting "s…", "o…" comes out of turn after one.
    settings.succession = [](const std::any& waiting, const std::any& next) {
        using enum AmqpService::Succession;
        const auto older = std::any_cast<QByteArray>(waiting), newer = std::any_cast<QByteArray>(next);
        // Bodies starting with "p" or "x" never relate to other messages.
        if (older == "p" || newer == "p" || older == "x" || newer == "x")
            return unrelated;
        return newer == "s" ? replaces : outOfTurn;
    };
    AmqpService service(settings);
    QSignalSpy connected(&service, &AmqpService::connected);
    QSignalSpy messages(&service, &AmqpService::message);
    QSignalSpy superseded(&service, &AmqpService::superseded);
    service.connect();
    ASSERT_TRUE(connected.wait(10000));
    await(service.consume(queue, queue));
    const QByteArray large(100, 'x');
    // Traced: each "s" body supersedes the one waiting before it, so s1, s2 and s3 are dropped and
    // only s4 arrives; the 100 "x" bytes arrive cut to eight.
    Broker::publishAll(queue, {"s1", "p1", "s2", "s3", "o1", "p2", "s4", large});
    QThread::sleep(1); // busy: everything waits in the inbox
    // Eight published minus three superseded leaves five deliveries.
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 5; }));
    QStringList bodies;
    for (const auto& message : messages)
        bodies.push_back(QString::fromUtf8(message[0].value<AmqpService::Delivery>().body));
    EXPECT_EQ(bodies, QStringList({"p1", "o1", "p2", "s4", "xxxxxxxx"}));
    const auto cut = messages[4][0].value<AmqpService::Delivery>();
    EXPECT_TRUE(cut.isCut());
    EXPECT_EQ(cut.size, large.size());
    ASSERT_EQ(superseded.size(), 1);
    // One `superseded` signal carries all three drops together.
    EXPECT_EQ(superseded[0][0].toInt(), 3);
    Broker::deleteQueue(queue);
}

TEST_F(AmqpServiceTest, RefusedCredentialsFailAtOnceWithTheBrokersError) {
    auto settings = brokerSettings();
    settings.password = QStringLiteral("wrong");
    AmqpService service(settings);
    QSignalSpy errors(&service, &AmqpService::error);
    QSignalSpy disconnected(&service, &AmqpService::disconnected);
    service.connect();
    // Refused credentials produce an error and one disconnect.
    ASSERT_TRUE(errors.wait(10000));
    EXPECT_TRUE(errors[0][0].toString().contains(QStringLiteral("ACCESS_REFUSED")))
        << errors[0][0].toString().toStdString();
    EXPECT_TRUE(waitUntil([&] { return disconnected.size() == 1; }));
}

TEST_F(AmqpServiceTest, AMissingQueueFailsThePassiveDeclare) {
    AmqpService service(brokerSettings());
    QSignalSpy connected(&service, &AmqpService::connected);
    service.connect();
    ASSERT_TRUE(connected.wait(10000));
    // The failed passive declare is thrown as `AmqpService::Error` from `await` and carries the
    // broker's NOT_FOUND reply.
    try {
        await(service.declareQueuePassive(freshQueue()));
        ADD_FAILURE() << "declared a queue that does not exist";
    } catch (const AmqpService::Error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("NOT_FOUND"))) << error.what();
    }
}

TEST_F(AmqpServiceTest, AnUnreachableBrokerFailsAfterTheAttempts) {
    auto settings = brokerSettings();
    settings.port = 1; // nothing listens there
    // Three attempts 10 ms apart fail well within the 10 s wait, with an error that starts with
    // "connection failed".
    settings.connectionAttempts = 3;
    AmqpService service(settings);
    QSignalSpy errors(&service, &AmqpService::error);
    service.connect();
    ASSERT_TRUE(errors.wait(10000));
    EXPECT_TRUE(errors[0][0].toString().startsWith(QStringLiteral("connection failed")))
        << errors[0][0].toString().toStdString();
}

TEST_F(AmqpServiceTest, TheBrokerGoingAwayIsADisconnect) {
    const QString queue = freshQueue();
    Broker::declareQueue(queue);
    AmqpService service(brokerSettings());
    QSignalSpy connected(&service, &AmqpService::connected);
    QSignalSpy disconnected(&service, &AmqpService::disconnected);
    service.connect();
    ASSERT_TRUE(connected.wait(10000));
    await(service.consume(queue, queue));
    Broker::stopApp();
    const bool noticed = waitUntil([&] { return disconnected.size() == 1; }, 20s);
    // The broker is restarted before the check, so a failure here still leaves a broker for the
    // tests that follow.
    Broker::startApp();
    EXPECT_TRUE(noticed);
}

TEST_F(AmqpServiceTest, DestroyingAConnectedServiceClosesItWithinASecond) {
    auto service = std::make_unique<AmqpService>(brokerSettings());
    QSignalSpy connected(service.get(), &AmqpService::connected);
    service->connect();
    ASSERT_TRUE(connected.wait(10000));
    const QString name = service->settings().connectionName;
    QElapsedTimer closing;
    closing.start();
    // Destroying the service closes its connection within a second, and the broker then drops its
    // name.
    service.reset();
    EXPECT_LT(closing.elapsed(), 1000);
    EXPECT_TRUE(waitUntil([&] { return !Broker::connectionNames().contains(name); }));
}
