#include "EventAppContextChanged.h"
#include "JsonReader.h"
#include "Log.h"
#include "LogSenderOutput.h"
#include "LoggerSetup.h"
#include "LoopbackReceiver.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceLogSender.h"
#include "TestEnvironment.h"
#include "ToolsEventBus.h"

#include <QElapsedTimer>
#include <QTimer>
#include <iostream>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {
system_clock::time_point utc(const char* isoTime, int micros = 0) {
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(isoTime), Qt::ISODate);
    return system_clock::time_point(milliseconds(time.toMSecsSinceEpoch()) + microseconds(micros));
}

LogEvent event(const QString& message, system_clock::time_point time = system_clock::now()) {
    return LogEvent{LogLevel::info, message, std::nullopt, time};
}

AppContext context(std::optional<QString> terminalId, std::optional<QString> orderNumber,
                   std::optional<QString> orderId) {
    AppContext context;
    context.terminalId = std::move(terminalId);
    if (orderId) {
        Order order;
        order.id = *orderId;
        order.number = std::move(orderNumber);
        context.order = order;
    }
    return context;
}

QStringList messages(const ServiceLogSender::Logs& logs) {
    QStringList list;
    for (const auto& log : logs)
        list.push_back(log.message);
    return list;
}
} // namespace

class LogShippingTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        di.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
        di.registerLazySingleton<ServiceAppContext>([] { return std::make_shared<ServiceAppContext>(); });
    }

    LogSenderOptions options() const {
        LogSenderOptions options;
        options.baseUrl = receiver.baseUrl();
        options.user = QStringLiteral("guest-screen");
        options.password = QStringLiteral("loki-pass-15chr");
        options.guestId = [] { return QStringLiteral("guest-1"); };
        options.sendPeriod = 20ms;
        options.pushTimeLimit = 5s;
        return options;
    }

    // Events at fixed times of the past do not count as old.
    LogSenderOptions timeless() const {
        auto result = options();
        result.maxAge = hours(24 * 365 * 100);
        return result;
    }

    ServiceLogSender& makeSender(LogSenderOptions options) {
        di.registerSingleton<ServiceLogSender>(std::make_shared<ServiceLogSender>(std::move(options)));
        return di.get<ServiceLogSender>();
    }
    ServiceLogSender& makeSender() { return makeSender(options()); }

    // The logger with the shipping output attached, as at start-up.
    static void attachOutput() {
        LoggerSetup::Options logger;
        logger.console = false;
        logger.additional = {std::make_shared<LogSenderOutput>()};
        LoggerSetup::registerLogger(std::move(logger));
    }

    Json pushedBody(qsizetype index) const {
        return JsonReader::parse(receiver.requests().at(index).body.toStdString());
    }

    LoopbackReceiver receiver;
};

TEST_F(LogShippingTest, PushesTheBufferAsOneLabelledStreamAndRemovesWhatWasAccepted) {
    di.get<ServiceAppContext>().setContext(
        context(QStringLiteral("pos-7"), QStringLiteral("12"), QStringLiteral("o-1")));
    auto& sender = makeSender(timeless());
    sender.addLog(
        event(QStringLiteral("[ServiceTerminals.init] первый"), utc("2024-05-01T10:00:00Z", 123456)));
    sender.addLog(event(QStringLiteral("PingValidationWorker второй"), utc("2024-05-01T10:00:01Z")));
    await(sender.sendLogs());

    ASSERT_EQ(receiver.requests().size(), 1);
    const auto& request = receiver.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/loki/api/v1/push/mobile");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("x-scope-orgid"), "guest-screen");
    EXPECT_EQ(request.headers.value("authorization"),
              "Basic " + QByteArray("guest-screen:loki-pass-15chr").toBase64());
    const Json expected =
        JsonReader::parse(std::string(R"({"streams":[{"stream":{"guest_id":"guest-1",)"
                                      R"("context_terminalID":"pos-7","context_orderNum":"12",)"
                                      R"("context_orderId":"o-1"},"values":[)"
                                      R"(["1714557600123456000","[ServiceTerminals.init] первый"],)"
                                      R"(["1714557601000000000","PingValidationWorker второй"]]}]})"));
    EXPECT_EQ(pushedBody(0), expected) << request.body.toStdString();
    EXPECT_TRUE(sender.logs().empty());
    EXPECT_TRUE(sender.isTimerActive());
}

TEST_F(LogShippingTest, LabelsAreTakenFromTheContextAtPushTime) {
    struct Case {
        std::optional<AppContext> current;
        const char* labels;
    };
    const std::vector<Case> cases{
        {std::nullopt, R"({"guest_id":"guest-1"})"},
        {context(QString(), QString(), QStringLiteral("o-2")),
         R"({"guest_id":"guest-1","context_orderId":"o-2"})"},
        {context(QStringLiteral("pos-7"), std::nullopt, std::nullopt),
         R"({"guest_id":"guest-1","context_terminalID":"pos-7"})"},
        {context(std::nullopt, QStringLiteral("15"), QString()),
         R"({"guest_id":"guest-1","context_orderNum":"15"})"},
    };
    auto& sender = makeSender();
    for (const auto& c : cases) {
        if (c.current)
            di.get<ServiceAppContext>().setContext(*c.current);
        else
            di.get<ServiceAppContext>().clear();
        EXPECT_EQ(sender.getStreamLabels(), JsonReader::parse(std::string(c.labels))) << c.labels;
    }
}

TEST_F(LogShippingTest, TheBufferKeepsTheNewest1001EventsWhileTheServiceIsDown) {
    auto dead = options();
    dead.baseUrl = QStringLiteral("http://127.0.0.1:1"); // nothing listens there
    auto& sender = makeSender(dead);
    for (int i = 0; i < 1200; ++i)
        sender.addLog(event(QStringLiteral("m%1").arg(i)));
    ASSERT_EQ(sender.logs().size(), 1001u);
    EXPECT_EQ(sender.logs().front().message, "m199");
    EXPECT_EQ(sender.logs().back().message, "m1199");

    await(sender.sendLogs());
    EXPECT_EQ(sender.logs().size(), 1001u); // nothing lost, the next push sends them again
    EXPECT_TRUE(logContains(
        QStringLiteral("[E] [ServiceLogSender.onErrorLogSend] Ошибка при отправке логов в loki [")));
    EXPECT_TRUE(sender.isTimerActive());
}

TEST_F(LogShippingTest, EventsLoggedDuringAPushStayAfterItSucceeds) {
    auto& sender = makeSender();
    for (const char* message : {"a", "b", "c"})
        sender.addLog(event(QString::fromLatin1(message)));
    receiver.setResponder([](const auto&) { return std::nullopt; });
    auto push = sender.sendLogs();
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() == 1; }));
    for (const char* message : {"d", "e", "f"})
        sender.addLog(event(QString::fromLatin1(message)));
    receiver.answerHeld({204, {}});
    await(std::move(push));
    EXPECT_EQ(messages(sender.logs()), QStringList({"d", "e", "f"}));
    EXPECT_EQ(pushedBody(0)["streams"][0]["values"].size(), 3u);
}

TEST_F(LogShippingTest, A2xxAnswerIsASuccessAnythingElseAFailure) {
    struct Case {
        int status;
        bool accepted;
    };
    for (const Case c :
         {Case{204, true}, Case{200, true}, Case{500, false}, Case{401, false}, Case{301, false}}) {
        di.unregister<ServiceLogSender>();
        auto& sender = makeSender();
        receiver.setResponder([&](const auto&) { return LoopbackReceiver::Answer{c.status, "boom"}; });
        sender.addLog(event(QStringLiteral("line")));
        await(sender.sendLogs());
        EXPECT_EQ(sender.logs().empty(), c.accepted) << c.status;
        const QString failure =
            QStringLiteral("Ошибка при отправке логов в loki [Ошибка отправки логов код(%1) [boom]]")
                .arg(c.status);
        EXPECT_EQ(logContains(failure), !c.accepted) << c.status;
        EXPECT_TRUE(sender.isTimerActive()) << c.status;
    }
}

TEST_F(LogShippingTest, TooFarBehindDropsTheEventsBeforeTheNamedTimestamp) {
    struct Case {
        QByteArray answer;
        QStringList kept;
        const char* logged;
    };
    const QByteArray prefix =
        "entry for stream '{guest_id=\"guest-1\"}' has timestamp too old, too far behind, ";
    const std::vector<Case> cases{
        {prefix + "oldest acceptable timestamp is: 2024-05-01T10:00:00Z",
         {"at 10:00:00", "at 10:00:01"},
         "Удалено 1 логов старше 2024-05-01 10:00:00.000Z"},
        {prefix + "oldest acceptable timestamp is: 2024-13-45T99:00:00Z",
         {"at 09:59:59", "at 10:00:00", "at 10:00:01"},
         "Ошибка парсинга времени из ошибки Loki: invalid date-time [2024-13-45T99:00:00Z]"},
        {prefix + "oldest acceptable timestamp is: 2024-05-01T13:00:00.5+03:00",
         {"at 10:00:01"},
         "Удалено 2 логов старше 2024-05-01 10:00:00.500Z"},
        {prefix + "oldest acceptable timestamp is: 2024-05-01T09:59:59.999999999Z (entry dropped)",
         {"at 10:00:00", "at 10:00:01"},
         "Удалено 1 логов старше 2024-05-01 09:59:59.999Z"},
        {prefix + "no timestamp named",
         {"at 09:59:59", "at 10:00:00", "at 10:00:01"},
         "Удаляем старые логи из-за ошибки таймстемпов"},
    };
    for (const auto& c : cases) {
        di.unregister<ServiceLogSender>();
        auto& sender = makeSender(timeless());
        sender.addLog(event(QStringLiteral("at 09:59:59"), utc("2024-05-01T09:59:59Z")));
        sender.addLog(event(QStringLiteral("at 10:00:00"), utc("2024-05-01T10:00:00Z")));
        sender.addLog(event(QStringLiteral("at 10:00:01"), utc("2024-05-01T10:00:01Z")));
        receiver.setResponder([&](const auto&) { return LoopbackReceiver::Answer{400, c.answer}; });
        await(sender.sendLogs());
        EXPECT_EQ(messages(sender.logs()), c.kept) << c.answer.toStdString();
        EXPECT_TRUE(logContains(QString::fromUtf8(c.logged))) << c.logged;
    }
}

TEST_F(LogShippingTest, EventsOlderThanTheMaximumAgeAreDroppedBeforeThePushAndNeverSent) {
    auto& sender = makeSender();
    sender.addLog(event(QStringLiteral("yesterday"), system_clock::now() - 25h));
    sender.addLog(event(QStringLiteral("now")));
    await(sender.sendLogs());
    ASSERT_EQ(receiver.requests().size(), 1);
    const Json values = pushedBody(0)["streams"][0]["values"];
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0][1], "now");
    EXPECT_TRUE(logContains(QStringLiteral("Удалено старых логов: 1")));
}

TEST_F(LogShippingTest, LoggedLinesReachTheShipperAndTheCycleRepeatsAfterEachPush) {
    attachOutput();
    auto& sender = makeSender();
    logI(QStringLiteral("hello"));
    ASSERT_FALSE(sender.logs().empty());
    EXPECT_TRUE(sender.logs().back().message.endsWith(QStringLiteral("] hello")));
    EXPECT_FALSE(sender.isTimerActive()); // nothing is pushed before init

    sender.init();
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() >= 3; }));
    EXPECT_NE(pushedBody(0).dump().find("] hello"), std::string::npos);
    EXPECT_EQ(pushedBody(1)["streams"][0]["values"].size(), 0u); // an empty buffer is pushed too
    for (const auto& log : sender.logs())
        EXPECT_FALSE(log.message.endsWith(QStringLiteral("] hello"))); // removed once accepted
}

TEST_F(LogShippingTest, WithoutAnAddressShippingIsOff) {
    auto off = options();
    off.baseUrl.clear();
    auto& sender = makeSender(off);
    sender.init();
    EXPECT_FALSE(sender.isTimerActive());
    EXPECT_TRUE(logContains(QStringLiteral("Отправка логов выключена")));
}

// Acceptance: a push to a service that takes the request and never answers does not hold up the UI
// thread, and ends at its time limit so that shipping goes on.
TEST_F(LogShippingTest, APushThatIsNeverAnsweredDoesNotDelayContextUpdates) {
    receiver.setResponder([](const auto&) { return std::nullopt; });
    auto slow = options();
    slow.pushTimeLimit = 2000ms;
    auto& sender = makeSender(slow);
    for (int i = 0; i < 1001; ++i)
        sender.addLog(event(QStringLiteral("line %1").arg(i)));

    int updates = 0;
    auto subscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
        std::function<void(const EventAppContextChanged&)>(
            [&](const EventAppContextChanged&) { ++updates; }));
    QElapsedTimer clock;
    qint64 due = 0;
    qint64 worstDelay = 0;
    QTimer updater;
    updater.setInterval(5);
    QObject::connect(&updater, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worstDelay = std::max(worstDelay, now - due);
        di.get<ServiceAppContext>().setContext(
            context(QStringLiteral("pos-7"), QStringLiteral("1"), QStringLiteral("o")));
        due = clock.elapsed() + updater.interval();
    });
    clock.start();
    due = updater.interval();
    updater.start();
    auto push = sender.sendLogs();
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() == 1; }));
    await(std::move(push));
    updater.stop();

    std::cout << "context updates during the unanswered push: " << updates << ", worst delay " << worstDelay
              << " ms, push ended after " << clock.elapsed() << " ms\n";
    // A push that held the thread would stall it for its whole time limit; a loaded machine stalls it
    // for a few hundred milliseconds at worst.
    EXPECT_GT(updates, 20);
    EXPECT_LT(worstDelay, 1000);
    EXPECT_TRUE(logContains(QStringLiteral("Ошибка при отправке логов в loki [no answer within 2000 ms]")));
    EXPECT_EQ(sender.logs().size(), 1001u);
    EXPECT_TRUE(sender.isTimerActive()); // the next push follows
}
