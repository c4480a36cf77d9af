#include "Broker.h"
#include "PassThrough.h"
#include "RabbitTest.h"
#include "Registry.h"
#include "ServiceConnectionHealth.h"
#include "ServiceRabbit.h"
#include "ServiceTerminals.h"

#include <QElapsedTimer>
#include <functional>

using namespace std::chrono_literals;

// The link's own healing: a start never left hanging, a recovery that replaces the consumer before
// it closes the old one, and a lost connection recovered at once, with back-off while that fails.
class RabbitRecoveryTest : public RabbitTest {
protected:
    void SetUp() override {
        RabbitTest::SetUp();
        timings->amqpHeartbeatSeconds = 1;
        timings->amqpAttemptPause = 100ms;
        timings->recoveryBackOff = {100ms, 200ms, 400ms};
    }
    RabbitMQConfig through(const PassThrough& path) const {
        RabbitMQConfig config = brokerAccount();
        config.port = QString::number(path.port());
        return config;
    }
    // The registration hands out the broker account with this port.
    void registerWithPort(const std::function<int()>& port) {
        server.setScript([this, port](const RecordedRequest& request) {
            ScriptedReply reply = backEnd(request);
            if (request.target.endsWith("/connect"))
                reply.body.replace(QString::number(Broker::port()).toUtf8(), QByteArray::number(port()));
            return reply;
        });
    }
    bool listensAgain(const QString& screen) {
        if (!waitUntil([] { return di.get<ServiceRabbit>().isConnected(); }, 20s))
            return false;
        Broker::publish(queue, contextMessage(screen));
        return shows(screen);
    }
};

// A stop ends a start at any stage with an error, at once; a later recovery connects and consumes.
TEST_F(RabbitRecoveryTest, AStopDuringAStartEndsItWithAnErrorAndARecoveryConsumesAfterwards) {
    const auto opened = [] {
        return int(logLines().filter(QStringLiteral("Rabbit: подключение открыто")).size());
    };
    struct Stage {
        const char* name;
        std::function<void(PassThrough&, LinkTimings&)> before; // set up before the start
        std::function<bool(PassThrough&, int opened)> reached;  // true once the start is there
    };
    const std::vector<Stage> stages{
        {"connection attempts", [](PassThrough& path, LinkTimings&) { path.holdNew(true); },
         [](PassThrough& path, int) { return waitUntil([&] { return path.connections() > 0; }); }},
        {"pause before the consumer", [](PassThrough&, LinkTimings& t) { t.amqpConsumePause = 1h; },
         [&](PassThrough&, int before) { return waitUntil([&] { return opened() > before; }); }},
        {"queue declaration",
         [](PassThrough&, LinkTimings& t) {
             t.amqpConsumePause = 1500ms;
             t.amqpHeartbeatSeconds = 60; // the held path is not noticed before the stop
         },
         [&](PassThrough& path, int before) {
             // The broker's answers are held before the pause ends, and the declaration then waits.
             const bool there = waitUntil([&] { return opened() > before; });
             path.holdExisting();
             waitUntil([] { return false; }, 2500ms);
             return there;
         }},
    };
    auto& rabbit = di.get<ServiceRabbit>();
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        PassThrough path(Broker::port());
        const LinkTimings saved = *timings;
        stage.before(path, *timings);
        const int before = opened();
        auto start = rabbit.startListen(through(path));
        ASSERT_TRUE(stage.reached(path, before));
        QElapsedTimer stopping;
        stopping.start();
        await(rabbit.stopListen());
        try {
            await(std::move(start));
            ADD_FAILURE() << "the start succeeded";
        } catch (const std::exception& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("прерван остановкой")))
                << error.what();
        }
        EXPECT_LT(stopping.elapsed(), 5000);
        EXPECT_FALSE(rabbit.isConnected());
        *timings = saved;

        await(rabbit.recoverConnection());
        EXPECT_TRUE(listensAgain(QStringLiteral("After %1").arg(QLatin1String(stage.name))));
        await(rabbit.stopListen());
    }
}

// The back end refusing the registration during a recovery: the consumer that runs stays.
TEST_F(RabbitRecoveryTest, ARegistrationRefusedDuringARecoveryLeavesTheConsumerRunning) {
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    ASSERT_EQ(Broker::consumers(queue), 1);
    server.setScript([this](const RecordedRequest& request) {
        if (request.target.endsWith("/connect"))
            return ScriptedReply::json(503, R"({"error":"unavailable"})");
        return backEnd(request);
    });
    await(di.get<ServiceRabbit>().recoverConnection());
    EXPECT_TRUE(di.get<ServiceRabbit>().isConnected());
    EXPECT_EQ(Broker::consumers(queue), 1);
    EXPECT_FALSE(logContains(QStringLiteral("Rabbit recoverConnection: повтор")));
    Broker::publish(queue, contextMessage(QStringLiteral("Still")));
    EXPECT_TRUE(shows(QStringLiteral("Still")));
}

// Every byte of the path held, nothing closed: the heartbeat notices, the recovery starts at once
// and the new connection (new connections pass) consumes.
TEST_F(RabbitRecoveryTest, AFrozenPathIsNoticedAndRecoveredAtOnce) {
    PassThrough path(Broker::port());
    registerWithPort([&] { return path.port(); });
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    ASSERT_TRUE(listensAgain(QStringLiteral("Before")));
    const int connects = di.get<ServiceConnectionHealth>().counters().rabbitConnects;
    path.holdExisting();
    EXPECT_TRUE(waitUntil(
        [&] { return logContains(QStringLiteral("Rabbit: связь потеряна, восстановление сразу")); }, 20s));
    EXPECT_TRUE(waitUntil(
        [&] { return di.get<ServiceConnectionHealth>().counters().rabbitConnects > connects; }, 20s));
    // The broker drops the frozen consumer once it misses the screen's heartbeats: what it still
    // handed to that one is what the recovery's subscription makes up for.
    EXPECT_TRUE(waitUntil(
        [&] { return di.get<ServiceRabbit>().isConnected() && Broker::consumers(queue) == 1; }, 30s));
    EXPECT_TRUE(listensAgain(QStringLiteral("After")));
}

// While the broker cannot be reached, the recovery is tried again after each back-off period (the
// last repeating), and the first that reaches it ends the retries.
TEST_F(RabbitRecoveryTest, ARecoveryThatLeavesNothingListeningIsRetriedWithBackOff) {
    timings->amqpConnectionAttempts = 1;
    int port = 1; // nothing listens there
    registerWithPort([&] { return port; });
    auto& rabbit = di.get<ServiceRabbit>();
    await(rabbit.recoverConnection());
    const QString retry = QStringLiteral("Rabbit recoverConnection: повтор через [%1] мс попытка[%2]");
    EXPECT_TRUE(logContains(retry.arg(100).arg(2)));
    EXPECT_TRUE(waitUntil([&] { return logContains(retry.arg(400).arg(5)); }, 30s));
    EXPECT_TRUE(logContains(retry.arg(200).arg(3)));
    EXPECT_TRUE(logContains(retry.arg(400).arg(4)));
    port = Broker::port();
    EXPECT_TRUE(listensAgain(QStringLiteral("Reached")));
    const int retries = int(logLines().filter(QStringLiteral("Rabbit recoverConnection: повтор")).size());
    waitUntil([] { return false; }, 1s);
    EXPECT_EQ(logLines().filter(QStringLiteral("Rabbit recoverConnection: повтор")).size(), retries);
}

// A broker that could not be reached is recovered as soon as it answers again, not after the
// back-off's wait.
TEST_F(RabbitRecoveryTest, ABrokerThatAnswersAgainIsRecoveredAtOnce) {
    timings->amqpConnectionAttempts = 1;
    timings->recoveryBackOff = {1h};
    timings->recoveryProbePeriod = 100ms;
    int port = 0;
    {
        PassThrough reserved(Broker::port()); // a port nothing listens on once it is gone
        port = reserved.port();
    }
    registerWithPort([&] { return port; });
    auto& rabbit = di.get<ServiceRabbit>();
    await(rabbit.recoverConnection());
    ASSERT_FALSE(rabbit.isConnected());
    ASSERT_TRUE(logContains(QStringLiteral("Rabbit recoverConnection: повтор через [3600000] мс")));
    waitUntil([] { return false; }, 500ms);
    EXPECT_FALSE(logContains(QStringLiteral("Rabbit: брокер снова отвечает")));
    PassThrough path(Broker::port(), port);
    EXPECT_TRUE(listensAgain(QStringLiteral("Answered")));
    EXPECT_TRUE(logContains(QStringLiteral("Rabbit: брокер снова отвечает, восстановление сразу")));
}
