/*
 * Tests the task protocol that subscriptions and pings run over the HTTP back end: a task is
 * created by POST, then read again until its status is final. SetUp registers the link with 5 ms
 * polls and 30 s deadlines that each test may shorten. scriptTasks and scriptReplies answer each
 * POST with one reply and each other request with the next scripted read, and make a
 * re-registration PUT to /connect fail with 500. Tests tell creations, reads, pings and
 * registrations apart by counting requests per path, then check the health counters and the log.
 */
#include "FailedSubscribeError.h"
#include "LinkTest.h"
#include "LinkTimings.h"
#include "PingTaskHandler.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServiceDevice.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "ServiceTerminals.h"
#include "ToolsEventBus.h"
#include "UtilsTimer.h"
#include "WrapperPackageInfo.h"

using namespace std::chrono_literals;

namespace {
// The result is inserted unquoted, so it must already be JSON; task("t1", 1, contextResult) embeds
// the context object. The tests use status 0 for in process, 1 for done and 2 for failed.
QByteArray task(const QString& id, int status, const QByteArray& result = "null") {
    return QStringLiteral(R"({"id":"%1","terminal_id":"x","component_key":"y","relative_expiration":60,)"
                          R"("method":"m","status":%2,"result":%3,"updated_at":"u","created_at":"c"})")
        .arg(id)
        .arg(status)
        .arg(QString::fromUtf8(result))
        .toUtf8();
}

// The result of a finished subscription, carrying the context the app applies.
const QByteArray contextResult =
    R"({"terminalId":"pos-1","currentIikoScreen":"OrderScreen","orderOpened":true})";
} // namespace

class TaskProtocolTest : public LinkTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        auto timings = std::make_shared<LinkTimings>();
        // Polls of 5 ms keep the tests that read several times quick.
        timings->subscribePollInterval = timings->pingPollInterval = 5ms;
        // Deadlines that no answer in time misses, also on a loaded machine under the sanitizers; a
        // test of a time-out shortens its own.
        timings->subscribeDeadline = 30s;
        timings->pingDeadline = 30s;
        // An hour keeps the periodic subscription out of the tests; the timer test shortens it.
        timings->subscriptionTimerPeriod = 1h;
        registerLink(timings);
    }
    // Answers a created task with `created`, then each read of it from `reads` in turn (the last repeats).
    void scriptTasks(QByteArray created, std::vector<QByteArray> reads) {
        std::vector<ScriptedReply> replies;
        for (const QByteArray& read : reads)
            replies.push_back(ScriptedReply::json(200, read));
        // Every body becomes a 200 reply, so scriptTasks is scriptReplies for cases with no failed
        // requests.
        scriptReplies(ScriptedReply::json(200, created), replies);
    }
    void scriptReplies(ScriptedReply created, std::vector<ScriptedReply> reads) {
        // The counter sits behind a shared_ptr so that the lambda, which is copied into the
        // server, can advance it from call to call.
        auto count = std::make_shared<std::size_t>(0);
        server.setScript([created, reads, count](const RecordedRequest& request) {
            // Every POST gets the same created reply, whether it creates a ping or a subscription.
            if (request.method == "POST")
                return created;
            // A re-registration always fails, so a recovery is attempted and logs an error rather
            // than succeeding.
            if (request.method == "PUT" && request.target.endsWith("/connect"))
                return ScriptedReply::json(500, R"({"error":"down"})");
            // Reads past the end repeat the last one: with three reads, the fourth and every later
            // read get reads[2]. reads must not be empty, which is why callers put the created
            // reply in when a case has no reads.
            const auto index = std::min(*count, reads.size() - 1);
            ++*count;
            return reads[index];
        });
    }
    std::size_t registrations() const {
        // Matching is by prefix, and ping creations share this prefix. Subtracting them leaves
        // re-registrations plus any subscription posted to the till, so a recovery on a paired
        // screen adds two.
        return server.requestsTo("/terminals/api/v1/terminals/").size() - pings();
    }
    std::size_t pings() const {
        // Ping tasks are created under this screen's own component path, unlike subscriptions,
        // which go to the till's plugin.
        return server
            .requestsTo("/terminals/api/v1/terminals/" + di.get<ServiceTerminals>().terminalId().toUtf8() +
                        "/components/guest-screen-app/tasks")
            .size();
    }
    QString subscribeFailure() {
        try {
            // The source given here is the key of the per-source counters that the tests check.
            // Exceptions of any other type propagate.
            await(di.get<ServiceTerminals>().sendSubscribe(QStringLiteral("ручной"), false, false));
        } catch (const FailedSubscribeError& error) {
            return QString::fromUtf8(error.what());
        }
        // No expected failure text equals this, so an unexpected success fails the comparison.
        return QStringLiteral("no failure");
    }
    const ServiceConnectionHealth::Counters& counters() const {
        return di.get<ServiceConnectionHealth>().counters();
    }
    // Reads of a created task go to the tasks path, apart from either creation path.
    std::size_t reads() const { return server.requestsTo("/terminals/api/v1/tasks/").size(); }
};

TEST_F(TaskProtocolTest, ASubscriptionPollsUntilFinalAndAppliesTheContext) {
    pair();
    // Two in-process reads then a final one, so polling must stop on the third read.
    scriptTasks(task("t1", 0), {task("t1", 0), task("t1", 0), task("t1", 1, contextResult)});
    const auto final = await(di.get<ServiceTerminals>().sendSubscribe());
    ASSERT_TRUE(final);
    EXPECT_EQ(final->status, 1);
    // Each scripted read is used once, so exactly three reads means no read followed the final
    // status.
    EXPECT_EQ(reads(), 3u);
    // The subscription is posted to the till's plugin component.
    const auto& posted = server.requestsTo("/terminals/api/v1/terminals/pos-1/components/plugin/tasks");
    ASSERT_EQ(posted.size(), 1u);
    const Json body = JsonReader::parse(posted[0].body.toStdString());
    EXPECT_EQ(body["method"], "guest_screen_subscribe");
    EXPECT_EQ(body["relative_expiration"], 60);
    EXPECT_EQ(body["payload"]["terminal_id"], di.get<ServiceTerminals>().terminalId().toStdString());
    EXPECT_EQ(body["payload"]["component_key"], "guest-screen-app");
    ASSERT_TRUE(di.get<ServiceAppContext>().context());
    EXPECT_EQ(di.get<ServiceAppContext>().context()->currentIikoScreen, QStringLiteral("OrderScreen"));
    // A successful subscription starts the periodic timer.
    EXPECT_TRUE(di.get<ServiceTerminals>().isSubscriptionTimerActive());
    EXPECT_EQ(counters().subscribeSuccessesBySource.count(QStringLiteral("ручной")), 1);
}

TEST_F(TaskProtocolTest, ATaskInProcessIsReadAtOnceAndWaitedForOnlyBetweenReads) {
    pair();
    // A poll interval no test could wait out: the first read comes without one.
    di.get<LinkTimings>().subscribePollInterval = std::chrono::hours(1);
    di.get<LinkTimings>().subscribeDeadline = std::chrono::hours(2);
    // A single read that is already final; any wait before it would outlast waitUntil.
    scriptTasks(task("t5", 0), {task("t5", 1, contextResult)});
    auto subscribing = di.get<ServiceTerminals>().sendSubscribe();
    ASSERT_TRUE(waitUntil([] { return di.get<ServiceAppContext>().context() != nullptr; }));
    EXPECT_EQ(await(std::move(subscribing))->status, 1);
    // One read proves that no poll interval came before the first read.
    EXPECT_EQ(reads(), 1u);
    // The context is current before the line that says it is applied.
    EXPECT_TRUE(
        logContains(QStringLiteral("sendSubscribe[ручной] контекст применен terminalIdКонтекста[pos-1]")));
}

TEST_F(TaskProtocolTest, SubscriptionFailuresNameTheirCause) {
    pair();
    struct Case {
        QByteArray created;
        std::vector<QByteArray> reads;
        const char* failure;
    };
    // Three endings: a task still in process at the deadline, one rejected at creation with a
    // message (status 2), and one with the unknown status 5.
    const std::vector<Case> cases{
        {task("t2", 0), {task("t2", 0)}, "FailedSubscribeError: Таймаут ожидания задачи taskId[t2]"},
        {task("t3", 2, R"({"message":"плагин занят"})"), {}, "FailedSubscribeError: плагин занят"},
        {task("t4", 5), {}, "FailedSubscribeError: Неожиданный статус задачи: 5"},
    };
    di.get<LinkTimings>().subscribeDeadline = 150ms; // the first case waits it out
    for (const auto& c : cases) {
        // A case without reads gets its created task as the only read, since scriptReplies needs
        // at least one.
        scriptTasks(c.created, c.reads.empty() ? std::vector<QByteArray>{c.created} : c.reads);
        EXPECT_EQ(subscribeFailure(), QString::fromUtf8(c.failure));
    }
    // Each case counts one error under the source, none counts a success, and no context is
    // applied.
    EXPECT_EQ(counters().subscribeErrorsBySource.count(QStringLiteral("ручной")), 3);
    EXPECT_EQ(counters().subscribeSuccesses, 0);
    EXPECT_FALSE(di.get<ServiceAppContext>().context());
}

TEST_F(TaskProtocolTest, WithoutAPairingNothingIsSent) {
    // Without pairing, sendSubscribe resolves empty and sends nothing, yet counts an error under
    // its default source.
    const auto final = await(di.get<ServiceTerminals>().sendSubscribe());
    EXPECT_FALSE(final);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(counters().subscribeErrorsBySource.count(QStringLiteral("ручной")), 1);
    EXPECT_TRUE(logContains(QStringLiteral("sendSubscribe[ручной] пропущен: pluginConnectionData == null")));
}

TEST_F(TaskProtocolTest, APingStillInProcessAfterItsDeadlineRecoversOnce) {
    pair();
    // An empty registration answer is enough data for a ping to be sent.
    di.get<ServiceTerminals>().setData(ConnectResponse{});
    // Waited out, as is the subscription's that ends the recovery (its task stays in process too).
    di.get<LinkTimings>().pingDeadline = 60ms;
    di.get<LinkTimings>().subscribeDeadline = 150ms;
    // The ping task stays in process at creation and at every read.
    scriptTasks(task("p1", 0), {task("p1", 0)});
    // Two callers at once share one validation and one ping task.
    auto first = di.get<ServiceTerminals>().sendPing();
    // The second call is awaited first, and both must resolve once the shared validation ends.
    await(di.get<ServiceTerminals>().sendPing());
    await(std::move(first));
    const auto posted =
        server.requestsTo("/terminals/api/v1/terminals/" + di.get<ServiceTerminals>().terminalId().toUtf8() +
                          "/components/guest-screen-app/tasks");
    // Only one ping task was created for the two callers.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(JsonReader::parse(posted[0].body.toStdString())["method"], "guest_screen_ping");
    // The shared validation counts a single error, not one per caller.
    EXPECT_EQ(counters().pingErrors, 1);
    EXPECT_TRUE(
        logContains(QStringLiteral("Мониторинг подключения: ошибка ping [validation_timeout_in_process]")));
    // One re-registration, and the subscription that ends every recovery.
    EXPECT_EQ(server.requestsTo("/terminals/api/v1/terminals/").size() - posted.size(), 2u);
    // Exactly one subscription post, sent by the recovery.
    EXPECT_EQ(server.requestsTo("/terminals/api/v1/terminals/pos-1/components/plugin/tasks").size(), 1u);
    EXPECT_TRUE(logContains(QStringLiteral("Rabbit recoverConnection: ошибка")));
}

TEST_F(TaskProtocolTest, APingCompletedInTimeCountsOneSuccess) {
    di.get<ServiceTerminals>().setData(ConnectResponse{});
    // Final on the second read, well inside the 30 s deadline.
    scriptTasks(task("p2", 0), {task("p2", 0), task("p2", 1)});
    await(di.get<ServiceTerminals>().sendPing());
    EXPECT_EQ(counters().pingSuccesses, 1);
    EXPECT_EQ(counters().pingErrors, 0);
    // A ping that succeeds starts no recovery.
    EXPECT_FALSE(logContains(QStringLiteral("Rabbit recoverConnection")));
}

TEST_F(TaskProtocolTest, EachOutcomeOfAPingValidationIsCountedAndRecoversOnlyWhereItShould) {
    struct Case {
        const char* name;
        ScriptedReply created;
        std::vector<ScriptedReply> reads;
        int successes;
        int errors;
        std::size_t registrations; // recoveries re-register
        const char* logged;
    };
    const auto ok = [](const QByteArray& body) { return ScriptedReply::json(200, body); };
    const ScriptedReply down = ScriptedReply::json(500, R"({"error":"down"})");
    // Only a ping task that ends in failure re-registers, whether rejected at creation or failed
    // while polled. A failed POST counts an error without recovering, and failed reads are retried
    // until the task is done.
    const std::vector<Case> cases{
        {"rejected at creation",
         ok(task("p3", 2, R"({"message":"нет"})")),
         {},
         0,
         1,
         1,
         "PingValidationWorker: задача отклонена при создании taskId[p3]"},
        {"send failed", down, {}, 0, 1, 0, "PingValidationWorker: ошибка POST guest_screen_ping"},
        {"completed at creation",
         ok(task("p4", 1)),
         {},
         1,
         0,
         0,
         "PingValidationWorker: успех сразу после POST taskId[p4]"},
        {"two failed reads, then done",
         ok(task("p5", 0)),
         {down, down, ok(task("p5", 1))},
         1,
         0,
         0,
         "PingValidationWorker: валидация успешна taskId[p5]"},
        {"failed while polled",
         ok(task("p6", 0)),
         {ok(task("p6", 2, R"("плагин недоступен")"))},
         0,
         1,
         1,
         "PingValidationWorker: задача завершилась с ошибкой taskId[p6]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        di.get<ServiceTerminals>().setData(ConnectResponse{});
        scriptReplies(c.created, c.reads.empty() ? std::vector<ScriptedReply>{c.created} : c.reads);
        // Counters, requests and log lines carry over from case to case, so each count is compared
        // with its value before this ping.
        const std::size_t registered = registrations();
        const int successes = counters().pingSuccesses;
        const int errors = counters().pingErrors;
        await(di.get<ServiceTerminals>().sendPing());
        EXPECT_EQ(counters().pingSuccesses - successes, c.successes);
        EXPECT_EQ(counters().pingErrors - errors, c.errors);
        EXPECT_EQ(registrations() - registered, c.registrations);
        EXPECT_TRUE(logContains(QString::fromUtf8(c.logged)));
    }
    // Each of p5's two failed reads is logged once.
    EXPECT_EQ(logLines().filter(QStringLiteral("PingValidationWorker: ошибка GET taskId[p5]")).size(), 2);
}

TEST_F(TaskProtocolTest, TheTimerFiringAfterTheRegistrationIsGoneStopsIt) {
    // A 5 ms period makes the timer fire soon after the registration data is cleared below.
    di.get<LinkTimings>().subscriptionTimerPeriod = std::chrono::milliseconds(5);
    di.get<ServiceTerminals>().setData(ConnectResponse{});
    di.get<ServiceTerminals>().startSubscriptionTimer();
    di.get<ServiceTerminals>().setData(std::nullopt);
    ASSERT_TRUE(waitUntil([] {
        return logContains(QStringLiteral("_onSubscriptionTimerFire пропущен: connectData == null"));
    }));
    // Firing without registration data stops the timer, and no request is sent.
    EXPECT_FALSE(di.get<ServiceTerminals>().isSubscriptionTimerActive());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(TaskProtocolTest, RegistrationSendsTheDeviceAttributesAndMasksItsSecrets) {
    // Every request fails with 500, so registration throws, but its request body is still recorded
    // for the checks below.
    server.setScript([](const RecordedRequest&) { return ScriptedReply::json(500, R"({"error":"down"})"); });
    try {
        await(di.get<ServiceTerminals>().sendConnect(false, false));
        ADD_FAILURE() << "registration succeeded";
    } catch (const std::exception&) {
    }
    const auto connects = server.requestsTo("/terminals/api/v1/terminals/");
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].method, "PUT");
    const Json body = JsonReader::parse(connects[0].body.toStdString());
    QStringList keys;
    for (const auto& attribute : body["attributes"])
        keys.push_back(QString::fromStdString(attribute["key"].get<std::string>()));
    // The attributes are expected in exactly this order.
    EXPECT_EQ(keys,
              (QStringList{"Device.os", "Device.name", "App.GuestScreen.Version", "Device.DeviceGuid"}));

    // A registration answer with a broker password and a settings PIN. Both values, and the PIN
    // set afterwards, are passed to expectNothingLeaks.
    ConnectResponse response = ConnectResponse::fromJson(JsonReader(JsonReader::parse(std::string(
        R"({"id":"c","number":1,"rabbit_mq_config":{"user":"u","password":"mq-S3cret","vhost":"/","host":"h","port":"1"},)"
        R"("config":{"data":{"settings_pin":"2468"}},"attributes":[],"tasks":[]})"))));
    di.get<ServiceTerminals>().setData(response);
    EXPECT_EQ(di.get<ServiceTerminals>().getSettingsPin(), "2468");
    TerminalConfigData update;
    update.settingsPin = QStringLiteral("1357");
    // updateConfig replaces the PIN that getSettingsPin returns.
    di.get<ServiceTerminals>().updateConfig(update);
    EXPECT_EQ(di.get<ServiceTerminals>().getSettingsPin(), "1357");
    expectNothingLeaks({QStringLiteral("mq-S3cret"), QStringLiteral("2468"), QStringLiteral("1357")});
}
