// The guest screen against pos-sim and a real broker, each a separate program: pairing from the
// launch payload, token, registration, listening, subscription, contexts in order, the ping
// validation through the broker, refused messages, and recovery after the broker restarts.
#include "Broker.h"
#include "JsonReader.h"
#include "LoopbackReceiver.h"
#include "ProductProcess.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <csignal>
#include <iostream>

using namespace std::chrono_literals;

namespace {
// The plugin that the contexts in tests/data/contexts come from.
const QString plugin = QStringLiteral("iiko-front-plugin");

QString contextFile(const char* name) {
    return sourcePath(QStringLiteral("tests/data/contexts/%1.json").arg(QLatin1String(name)));
}

const QRegularExpression applied(QStringLiteral(
    R"(Применяем app context createdAt\[([^\]]*)\] currentIikoScreen\[([^\]]*)\] orderOpened\[([^\]]*)\] orderId\[([^\]]*)\])"));
} // namespace

class LinkEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Broker::available()) << "the test broker is not running";
        ASSERT_TRUE(work.isValid());
        // The component account's password: made for this run, known to both sides.
        password = QUuid::createUuid().toString(QUuid::Id128).left(18);
    }

    void TearDown() override {
        if (HasFailure())
            std::cerr << posSim.tail().toStdString() << "\n\n" << screen.tail(80).toStdString() << std::endl;
        screen.stop();
        posSim.stop();
    }

    void startPosSim(const QStringList& extra) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("POS_SIM_AUTH_PASSWORD"), password);
        const QString infoFile = work.filePath(QStringLiteral("pos-sim.json"));
        const qsizetype from = posSim.lines().size();
        posSim.start(buildPath(QStringLiteral("bin/pos-sim")),
                     QStringList{QStringLiteral("--amqp-port"), QString::number(Broker::port()),
                                 QStringLiteral("--pos-terminal"), posTerminal, QStringLiteral("--info-file"),
                                 infoFile, QStringLiteral("--plugin-delay"), QStringLiteral("100")} +
                         extra,
                     environment);
        ASSERT_TRUE(posSim.waitFor(pattern(QStringLiteral("^type \"help\"")), from, 30s))
            << "pos-sim did not start";
        QFile file(infoFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Json info = JsonReader::parse(file.readAll().toStdString());
        baseUrl = QString::fromStdString(info["base_url"].get<std::string>());
        launchPayload = QString::fromStdString(JsonReader::dump(info["launch_payload"]));
    }

    void startScreen() {
        QProcessEnvironment environment =
            screenEnvironment(QStringLiteral("offscreen"), work.path(), baseUrl, password);
        environment.insert(QStringLiteral("GS_PING_PERIOD_MS"), QStringLiteral("1500"));
        for (const QString& name : extraEnvironment.keys())
            environment.insert(name, extraEnvironment.value(name));
        screen.start(buildPath(QStringLiteral("bin/guest-screen")),
                     {QStringLiteral("--windowed"), QStringLiteral("1024x768"), launchPayload}, environment);
    }

    // Launch payload → token → registration → consuming → subscription, and the subscription's
    // context is current.
    void bringUp(const QStringList& posSimArguments) {
        ASSERT_NO_FATAL_FAILURE(startPosSim(posSimArguments));
        startScreen();
        ASSERT_NO_FATAL_FAILURE(expectSubscribed());
    }

    void expectSubscribed(std::chrono::milliseconds timeout = 60s) {
        ASSERT_TRUE(posSim.waitFor(
            pattern(QStringLiteral(R"(HTTP POST /realms/master/protocol/openid-connect/token -> 200)")), 0,
            timeout));
        const auto connect = posSim.waitFor(pattern(QStringLiteral(
            R"(HTTP PUT /api/v1/terminals/([0-9a-f-]{36})/components/guest-screen-app/connect -> 200)")));
        ASSERT_TRUE(connect) << "the screen did not register";
        screenQueue = connect->captured(1) + QStringLiteral("-guest-screen-app");
        ASSERT_TRUE(
            screen.waitFor(pattern(QStringLiteral("onConsumer Channel 1 queue ") + literal(screenQueue))))
            << "the screen does not consume its queue";
        ASSERT_TRUE(
            posSim.waitFor(pattern(QStringLiteral("HTTP POST /api/v1/terminals/%1/components/%2/tasks -> 200")
                                       .arg(literal(posTerminal), plugin))));
        ASSERT_TRUE(
            posSim.waitFor(pattern(QStringLiteral(R"(subscribed screen\[%1\])").arg(literal(screenQueue)))));
        const auto subscribed = screen.waitFor(pattern(
            QStringLiteral(
                R"(sendSubscribe\[ручной\] контекст применен terminalIdКонтекста\[%1\] currentIikoScreen\[MainScreen\] orderOpened\[false\])")
                .arg(literal(posTerminal))));
        ASSERT_TRUE(subscribed) << "the subscription's context did not become current";
        subscribedAt = subscribed->index;
        // From the subscribe request to its context being current, by the log lines' own times.
        const qsizetype started =
            screen.indexOf(pattern(QStringLiteral(R"(sendSubscribe\[ручной\] старт)")), 0);
        if (started >= 0) {
            const auto time = [&](qsizetype line) {
                return QDateTime::fromString(screen.lines()[line].left(23),
                                             QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            };
            std::cout << "subscription took " << time(started).msecsTo(time(subscribedAt)) << " ms"
                      << std::endl;
        }
    }

    // A context published from the console becomes current.
    void expectContextFlows(const char* name, const QString& orderId, qsizetype from) {
        posSim.write(QStringLiteral("context ") + contextFile(name));
        const auto shown = screen.waitFor(
            pattern(QStringLiteral(R"(Применяем app context .* orderId\[%1\])").arg(literal(orderId))), from);
        ASSERT_TRUE(shown) << name << " did not become current";
    }

    QTemporaryDir work;
    QProcessEnvironment extraEnvironment;
    QString password;
    QString baseUrl;
    QString launchPayload;
    QString screenQueue;
    qsizetype subscribedAt = 0;
    ProductProcess posSim{QStringLiteral("pos-sim")};
    ProductProcess screen{QStringLiteral("guest-screen")};
};

TEST_F(LinkEndToEnd, FollowsTheTillInOrderRefusesBadMessagesAndAnswersPings) {
    ASSERT_NO_FATAL_FAILURE(bringUp({QStringLiteral("--scenario"), QStringLiteral("anonymous-order"),
                                     QStringLiteral("--speed"), QStringLiteral("10")}));

    // Every scenario context becomes current, in the order the plug-in published them.
    ASSERT_TRUE(posSim.waitFor(pattern(QStringLiteral("^scenario finished"))));
    const QStringList expected{
        QStringLiteral("MainScreen false null"),
        QStringLiteral("OrderEditScreen true c0ffee00-1234-4abc-9def-0123456789ab"),
        QStringLiteral("OrderEditScreen true c0ffee00-1234-4abc-9def-0123456789ab"),
        QStringLiteral("OrderPayScreen true c0ffee00-1234-4abc-9def-0123456789ab"),
        QStringLiteral("OrderEditScreen true c0ffee00-1234-4abc-9def-0123456789ab"),
        QStringLiteral("MainScreen false null"),
    };
    QStringList shown;
    std::vector<qint64> latencies;
    waitUntil(
        [&] {
            shown.clear();
            latencies.clear();
            for (qsizetype i = subscribedAt; i < screen.lines().size(); ++i) {
                const auto match = applied.match(screen.lines()[i]);
                if (!match.hasMatch())
                    continue;
                shown.push_back(match.captured(2) + u' ' + match.captured(3) + u' ' + match.captured(4));
                // The log line's own time against the creation time the plug-in stamped on it.
                const QDateTime logged = QDateTime::fromString(screen.lines()[i].left(23),
                                                               QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
                latencies.push_back(
                    QDateTime::fromString(match.captured(1), Qt::ISODateWithMs).msecsTo(logged));
            }
            return shown.size() >= expected.size();
        },
        30s);
    EXPECT_EQ(shown, expected);
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        std::cout << "publish to current: min " << latencies.front() << " ms, median "
                  << latencies[latencies.size() / 2] << " ms, max " << latencies.back() << " ms" << std::endl;
    }

    // Messages the screen must refuse, then one it must show: the refusals are logged, none shows.
    const qsizetype before = screen.lines().size();
    for (const char* fault : {"malformed", "unreadable-context", "foreign-terminal", "old", "future"})
        posSim.write(QStringLiteral("fault ") + QLatin1String(fault));
    ASSERT_NO_FATAL_FAILURE(expectContextFlows(
        "order_loyalty_client", QStringLiteral("7b1e4d2a-90c3-4f5e-8a6b-1c2d3e4f5a6b"), before));
    const QStringList refusals{QStringLiteral("Failed decode payload"),
                               QStringLiteral("Игнор сообщения от другого терминала"),
                               QStringLiteral("Игнор старого сообщения"),
                               QStringLiteral("Игнор сообщения с подозрительным createdAt из будущего")};
    for (const QString& refusal : refusals)
        EXPECT_GE(screen.indexOf(pattern(literal(refusal)), before), 0) << refusal.toStdString();
    EXPECT_EQ(screen.indexOf(
                  pattern(QStringLiteral(R"(Применяем app context .*currentIikoScreen\[FaultInjection\])"))),
              -1);

    // The ping validation travels through the broker and is completed by the screen itself.
    const auto validated = screen.waitFor(
        pattern(QStringLiteral(R"(PingValidationWorker: валидация успешна taskId\[([0-9a-f-]+)\])")));
    ASSERT_TRUE(validated);
    const QString taskId = literal(validated->captured(1));
    EXPECT_GE(posSim.indexOf(
                  pattern(QStringLiteral(R"(task created taskId\[%1\] method\[guest_screen_ping\] to\[%2\])")
                              .arg(taskId, literal(screenQueue)))),
              0);
    EXPECT_GE(posSim.indexOf(pattern(QStringLiteral(R"(HTTP PUT /api/v1/tasks/%1 -> 200)").arg(taskId))), 0);
    EXPECT_GE(posSim.indexOf(pattern(
                  QStringLiteral(R"(task completed taskId\[%1\] method\[guest_screen_ping\] status\[1\])")
                      .arg(taskId))),
              0);
}

TEST_F(LinkEndToEnd, TheBootstrapRetriesBehindItsAlertUntilTheBackEndComesUp) {
    // The pairing and the back end's address are known, but nothing answers there yet.
    ASSERT_NO_FATAL_FAILURE(startPosSim({}));
    const QString port = QString::number(QUrl(baseUrl).port());
    posSim.stop();
    startScreen();
    ASSERT_TRUE(screen.waitFor(pattern(QStringLiteral("Failed get new token"))));
    ASSERT_TRUE(screen.waitFor(pattern(QStringLiteral("WidgetAlert: Создано окно ошибки"))));

    // The alert presses itself every 10 s: the screen finds the back end on its next attempt.
    QElapsedTimer sinceUp;
    ASSERT_NO_FATAL_FAILURE(startPosSim({QStringLiteral("--port"), port}));
    sinceUp.start();
    ASSERT_NO_FATAL_FAILURE(expectSubscribed(12s));
    std::cout << "subscribed " << sinceUp.elapsed() << " ms after the back end came up" << std::endl;
}

TEST_F(LinkEndToEnd, RecoversAfterTheBrokerRestarts) {
    ASSERT_NO_FATAL_FAILURE(bringUp({}));
    ASSERT_TRUE(
        screen.waitFor(pattern(QStringLiteral("PingValidationWorker: валидация успешна")), subscribedAt));

    // Counted from before the restart: a slow broker start must not hide what the programs logged.
    const qsizetype restarted = screen.lines().size();
    const qsizetype posSimRestarted = posSim.lines().size();
    Broker::stopApp();
    Broker::startApp();

    // The loss is noticed at once, without waiting for the next validation; the recovery registers
    // and subscribes again, tried again with back-off while the broker is not back.
    const auto lost = screen.waitFor(pattern(QStringLiteral("Rabbit: связь потеряна, восстановление сразу")),
                                     restarted, 30s);
    ASSERT_TRUE(lost);
    const auto recovery = screen.waitFor(
        pattern(QStringLiteral(R"(Rabbit recoverConnection: HTTP connect \+ subscribe)")), lost->index);
    ASSERT_TRUE(recovery);
    ASSERT_TRUE(posSim.waitFor(pattern(QStringLiteral(R"(HTTP PUT /api/v1/terminals/.*/connect -> 200)")),
                               posSimRestarted));
    ASSERT_TRUE(screen.waitFor(pattern(QStringLiteral("onConsumer Channel 1 queue ") + literal(screenQueue)),
                               recovery->index, 60s));
    ASSERT_TRUE(screen.waitFor(
        pattern(QStringLiteral(R"(sendSubscribe\[rabbit_reconnect\] финальный ответ status\[1\])")),
        recovery->index));
    EXPECT_GE(posSim.indexOf(pattern(QStringLiteral(R"(subscribed screen\[%1\])").arg(literal(screenQueue))),
                             posSimRestarted),
              0);

    // Contexts flow again, and so do the validations.
    const qsizetype recovered = screen.lines().size();
    ASSERT_NO_FATAL_FAILURE(
        expectContextFlows("order_paid", QStringLiteral("5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9"), recovered));
    EXPECT_TRUE(
        screen.waitFor(pattern(QStringLiteral("PingValidationWorker: валидация успешна")), recovered));
}

// A service manager stops the screen with SIGTERM: the consumer closes, the log file is flushed,
// the pending log lines reach the log service (a stand-in here) within 3 seconds, exit code 0.
TEST_F(LinkEndToEnd, StopsInOrderOnSigterm) {
    LoopbackReceiver loki;
    extraEnvironment.insert(QStringLiteral("GS_LOG_SERVICE_URL"), loki.baseUrl());
    extraEnvironment.insert(QStringLiteral("GS_LOG_SERVICE_USER"), QStringLiteral("loki-user"));
    extraEnvironment.insert(QStringLiteral("GS_LOG_SERVICE_PASSWORD"), QStringLiteral("loki-password"));
    ASSERT_NO_FATAL_FAILURE(bringUp({}));
    const qsizetype before = screen.lines().size();
    QElapsedTimer stopping;
    stopping.start();
    ASSERT_EQ(::kill(pid_t(screen.pid()), SIGTERM), 0);
    ASSERT_TRUE(waitUntil([&] { return !screen.isRunning(); }, 10s)) << "still running";
    EXPECT_LT(stopping.elapsed(), 4000);
    EXPECT_FALSE(screen.child().crashed());
    EXPECT_EQ(screen.child().exitCode(), 0);

    const qsizetype received = screen.indexOf(pattern(QStringLiteral("Stop: SIGTERM received")), before);
    const qsizetype stopListen = screen.indexOf(pattern(QStringLiteral("Rabbit stopListen")), received);
    const qsizetype closed =
        screen.indexOf(pattern(QStringLiteral("Stop: AMQP consumer closed")), stopListen);
    EXPECT_TRUE(received >= 0 && stopListen > received && closed > stopListen) << screen.tail().toStdString();
    // The last push holds the line said just before it.
    ASSERT_FALSE(loki.requests().isEmpty());
    const auto& push = loki.requests().back();
    EXPECT_EQ(push.path, "/loki/api/v1/push/mobile");
    EXPECT_TRUE(push.body.contains("Stop: AMQP consumer closed")) << push.body.left(400).toStdString();
}
