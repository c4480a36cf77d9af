/*
 * Drives ServiceRabbit::onMessage with JSON envelopes built from an Envelope description. It
 * checks through the app context and the health counters which messages are applied and which are
 * ignored, and for what reason. SetUp registers configuration, timings and the event bus as
 * singletons and the link services as lazy singletons, initialises ServiceTerminals and pairs the
 * screen with pos-1, so every test starts paired. Times in an Envelope are relative to the moment
 * body runs, so tests that compare two messages build them in order. The static
 * ServiceRabbit::read and succession are also tested on their own, to see how a waiting inbox
 * message stands to a new one.
 */
#include "ConfigProduct.h"
#include "ErrorReporter.h"
#include "LinkTimings.h"
#include "PingTaskHandler.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "ServiceTerminals.h"
#include "TestEnvironment.h"
#include "ToolsEventBus.h"

#include <QDateTime>

namespace {
// The POS till the fixture pairs with; a context that names another till, or no till at all, is
// expected to be ignored.
const QString pairedTerminal = QStringLiteral("pos-1");

// Describes one message. The defaults form a context update for this screen that the filter
// applies, and each case overrides only the fields it probes. When createdAt and createdAtSeconds
// are both empty, created_at is left out of the body.
struct Envelope {
    QString method = QStringLiteral("create_task");
    QString terminalId{}; // empty: the local one
    QString component = QStringLiteral("guest-screen-app");
    QString taskMethod = QStringLiteral("gs_update_context");
    QString contextTerminal = pairedTerminal;
    std::optional<qint64> createdAtSeconds{}; // relative to now
    QString screen = QStringLiteral("OrderScreen");
    QString createdAt{}; // the exact text, in place of createdAtSeconds
    QString id = QStringLiteral("task-1");
};

// Collects every captured error report, so a test can compare their number with the number of bad
// messages.
struct Reports : ErrorReporter {
    void capture(const ErrorReport& report) override { reports.push_back(report); }
    std::vector<ErrorReport> reports;
};

// Serialises an Envelope as {method, data{id, terminal_id, component_key, method, payload,
// created_at}}. An empty contextTerminal leaves terminalId out of the payload, which the filter
// treats as a till mismatch.
QByteArray body(const Envelope& e, const QString& localTerminal) {
    Json context = Json::object();
    if (!e.contextTerminal.isEmpty())
        context["terminalId"] = e.contextTerminal.toStdString();
    context["currentIikoScreen"] = e.screen.toStdString();
    Json data = Json::object();
    data["id"] = e.id.toStdString();
    // An empty terminalId becomes the screen's own id, so only cases that set another id fail the
    // terminal check.
    data["terminal_id"] = (e.terminalId.isEmpty() ? localTerminal : e.terminalId).toStdString();
    data["component_key"] = e.component.toStdString();
    data["method"] = e.taskMethod.toStdString();
    data["payload"] = context;
    if (!e.createdAt.isEmpty())
        data["created_at"] = e.createdAt.toStdString();
    else if (e.createdAtSeconds)
        data["created_at"] = QDateTime::currentDateTimeUtc()
                                 .addSecs(*e.createdAtSeconds)
                                 .toString(Qt::ISODateWithMs)
                                 .toStdString();
    Json envelope = Json::object();
    envelope["method"] = e.method.toStdString();
    envelope["data"] = data;
    // The envelope is dumped compactly; other tests replace exact substrings such as
    // "currentIikoScreen":"broken" in the result.
    return QByteArray::fromStdString(envelope.dump());
}
} // namespace

class MessageFilterTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        setUpStorage();
        di.registerSingleton<Config>(std::make_shared<ConfigProduct>(DeploymentSettings()));
        di.registerSingleton<LinkTimings>(std::make_shared<LinkTimings>());
        di.registerSingleton<ToolsEventBus>(std::make_shared<ToolsEventBus>());
        // Each registration is a capture-less lambda that unary + turns into a plain function
        // pointer, so all six have one type and fit one initializer list.
        for (auto* registration :
             {+[] {
                  di.registerLazySingleton<ServicePayloads>(
                      [] { return std::make_shared<ServicePayloads>(); });
              },
              +[] {
                  di.registerLazySingleton<ServiceTerminals>(
                      [] { return std::make_shared<ServiceTerminals>(); });
              },
              +[] {
                  di.registerLazySingleton<ServiceAppContext>(
                      [] { return std::make_shared<ServiceAppContext>(); });
              },
              +[] {
                  di.registerLazySingleton<ServiceConnectionHealth>(
                      [] { return std::make_shared<ServiceConnectionHealth>(); });
              },
              +[] {
                  di.registerLazySingleton<ServiceRabbit>([] { return std::make_shared<ServiceRabbit>(); });
              },
              +[] {
                  di.registerLazySingleton<PingTaskHandler>(
                      [] { return std::make_shared<PingTaskHandler>(); });
              }})
            registration();
        di.get<ServiceTerminals>().init();
        // Every test starts paired with pos-1 unless it clears the payloads itself.
        pair();
    }
    void pair() {
        RootPayload root;
        root.payload.connection.terminalId = pairedTerminal;
        root.payload.connection.componentName = QStringLiteral("plugin");
        di.get<ServicePayloads>().setData(root);
    }
    // The screen's own terminal id, which body puts into terminal_id when an Envelope leaves it
    // empty.
    QString local() const { return di.get<ServiceTerminals>().terminalId(); }
    // Goes through the full filter with raw bytes, as a message from the broker would.
    void send(const Envelope& e) { di.get<ServiceRabbit>().onMessage(body(e, local())); }
    // nullopt until a context has been applied, else the screen named by the current context.
    std::optional<QString> currentScreen() const {
        auto context = di.get<ServiceAppContext>().context();
        return context ? context->currentIikoScreen : std::nullopt;
    }
    // Returns a reference to the live counters, so each read after a send sees the updated values.
    const ServiceConnectionHealth::Counters& counters() const {
        return di.get<ServiceConnectionHealth>().counters();
    }
};

// The cases run in order against one shared state, so each case depends on the baseline that
// earlier applied cases left.
TEST_F(MessageFilterTest, EachEnvelopeIsAppliedOrIgnoredWithItsReason) {
    struct Case {
        const char* name;
        Envelope envelope;
        const char* ignoredBy; // nullptr: applied
    };
    // Walkthrough: -15 s is ignored because the last applied time is the 0 s one, 15 s later and
    // beyond the 10 s window, while -5 s is within it. 299 s passes and 301 s is refused, which
    // puts the future tolerance between them. A message without created_at is applied and leaves
    // no baseline, so -1000 s is applied after it.
    const std::vector<Case> cases{
        {"in order", {.createdAtSeconds = 0, .screen = QStringLiteral("A")}, nullptr},
        {"another local terminal",
         {.terminalId = QStringLiteral("other"), .screen = QStringLiteral("X")},
         "несовпадение_terminal_или_component"},
        {"another component",
         {.component = QStringLiteral("kiosk"), .screen = QStringLiteral("X")},
         "несовпадение_terminal_или_component"},
        {"unknown envelope method",
         {.method = QStringLiteral("other"), .screen = QStringLiteral("X")},
         "несовпадение_terminal_или_component"},
        {"foreign POS terminal",
         {.contextTerminal = QStringLiteral("pos-2"), .screen = QStringLiteral("X")},
         "несовпадение_payload_terminal"},
        {"context without a terminal",
         {.contextTerminal = QString(), .screen = QStringLiteral("X")},
         "несовпадение_payload_terminal"},
        {"301 s in the future",
         {.createdAtSeconds = 301, .screen = QStringLiteral("X")},
         "createdAt_из_будущего"},
        {"unsupported task",
         {.taskMethod = QStringLiteral("other"), .screen = QStringLiteral("X")},
         "неподдерживаемый_метод"},
        {"15 s older than the last",
         {.createdAtSeconds = -15, .screen = QStringLiteral("X")},
         "старое_сообщение"},
        {"5 s older than the last", {.createdAtSeconds = -5, .screen = QStringLiteral("B")}, nullptr},
        {"299 s in the future", {.createdAtSeconds = 299, .screen = QStringLiteral("C")}, nullptr},
        {"without created_at", {.screen = QStringLiteral("D")}, nullptr},
        {"far older, but the baseline is gone",
         {.createdAtSeconds = -1000, .screen = QStringLiteral("E")},
         nullptr},
    };
    // Counts the applied cases, so the contextUpdates total can be checked against them at the
    // end.
    int applied = 0;
    for (const auto& c : cases) {
        // Taken before sending, so the check below is a difference of exactly one. For applied
        // cases the empty key is looked up only so that every case follows the same path.
        const auto before =
            counters().ignoredByReason.count(QString::fromUtf8(c.ignoredBy ? c.ignoredBy : ""));
        send(c.envelope);
        if (c.ignoredBy) {
            EXPECT_EQ(counters().ignoredByReason.count(QString::fromUtf8(c.ignoredBy)), before + 1) << c.name;
            // Every ignored case carries screen X, so the screen must not become X; it stays at
            // the last applied one.
            EXPECT_NE(currentScreen(), QStringLiteral("X")) << c.name;
        } else {
            ++applied;
            EXPECT_EQ(currentScreen(), c.envelope.screen) << c.name;
        }
    }
    EXPECT_EQ(counters().contextUpdates, applied);
    // Every envelope counts as a received message, whether applied or ignored, and none counts as
    // a decode error.
    EXPECT_EQ(counters().rabbitMessages, int(cases.size()));
    EXPECT_EQ(counters().rabbitDecodeErrors, 0);
    // The -5 s case is expected to be accepted with a log line about a slightly unsorted message.
    EXPECT_TRUE(logContains(QStringLiteral("Принимаем слегка несортированное сообщение")));
}

// Each case first sends a message without created_at to clear the baseline, then sends exact
// timestamps. A message is expected to be ignored as old only when it is more than 10 s before the
// previous applied one.
TEST_F(MessageFilterTest, TheOrderingWindowIsTenSecondsToTheMicrosecond) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, bool>> messages; // created_at, applied
    };
    // Walkthrough: 20.000001 to 10.000000 is 10 s and 1 µs and is refused. The nanosecond pair
    // differs by 10.0000008 s yet is applied, because fractions below a microsecond are dropped
    // and both become whole seconds 10 s apart. 15:00:20+03:00 is 12:00:20Z, so 12:00:09Z is 11 s
    // earlier and is refused.
    const std::vector<Case> cases{
        {"exactly 10 s earlier", {{"2024-05-01T12:00:20Z", true}, {"2024-05-01T12:00:10Z", true}}},
        {"10 s and 1 µs earlier",
         {{"2024-05-01T12:00:20.000001Z", true}, {"2024-05-01T12:00:10.000000Z", false}}},
        {"fractions to the nanosecond",
         {{"2024-05-01T12:00:20.000000900Z", true}, {"2024-05-01T12:00:10.000000100Z", true}}},
        {"the same created_at twice", {{"2024-05-01T12:00:10.5Z", true}, {"2024-05-01T12:00:10.5Z", true}}},
        {"an offset names the same instant",
         {{"2024-05-01T15:00:20+03:00", true}, {"2024-05-01T12:00:09Z", false}}},
        {"the baseline moves back",
         {{"2024-05-01T12:00:10Z", true}, {"2024-05-01T12:00:05Z", true}, {"2024-05-01T12:00:00Z", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        send({.screen = QStringLiteral("reset")}); // without created_at: no baseline
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            const auto& [createdAt, applied] = c.messages[i];
            const int old = counters().ignoredByReason.count(QStringLiteral("старое_сообщение"));
            // The index in the screen name keeps repeated created_at texts, as in the same-instant
            // case, giving distinct screens.
            const QString screen = QStringLiteral("%1 #%2").arg(QString::fromUtf8(createdAt)).arg(i);
            send({.screen = screen, .createdAt = QString::fromUtf8(createdAt)});
            EXPECT_EQ(currentScreen() == screen, applied) << createdAt;
            EXPECT_EQ(counters().ignoredByReason.count(QStringLiteral("старое_сообщение")),
                      old + (applied ? 0 : 1));
        }
    }
    // The log shows both times as received and the gap in whole milliseconds: 10 s and 1 µs prints
    // as 10000.
    EXPECT_TRUE(
        logContains(QStringLiteral("Игнор старого сообщения. prevCreatedAt[2024-05-01T12:00:20.000001Z] "
                                   "newCreatedAt[2024-05-01T12:00:10.000000Z] "
                                   "deltaMs[10000]")));
}

// A message 200 s ahead is applied under the default tolerance. After the tolerance is cut to 100
// s, the stored baseline lies beyond it, so the filter drops the baseline. It then applies a
// message 230 s older instead of ignoring it as old.
TEST_F(MessageFilterTest, ABaselineFromTheFutureIsResetAndTheMessageApplied) {
    send({.createdAtSeconds = 200, .screen = QStringLiteral("ahead")});
    ASSERT_EQ(currentScreen(), QStringLiteral("ahead"));
    // The clock was corrected: the stored baseline now lies beyond the tolerance.
    di.get<LinkTimings>().futureTolerance = std::chrono::seconds(100);
    send({.createdAtSeconds = -30, .screen = QStringLiteral("now")});
    EXPECT_EQ(currentScreen(), QStringLiteral("now"));
    EXPECT_TRUE(logContains(QStringLiteral("Сброс некорректного prevCreatedAt из будущего")));
    EXPECT_EQ(counters().ignoredByReason.count(QStringLiteral("старое_сообщение")), 0);
}

// How a new message stands to a waiting one in the AMQP inbox: only a context of our till for us
// replaces a waiting one, when it is not older and not from the suspicious future; another context
// of that till comes out of turn; everything else is unrelated.
TEST_F(MessageFilterTest, ANewerContextReplacesAWaitingContextOfTheSameTillOnly) {
    using enum AmqpService::Succession;
    // This screen as a recipient: its own id, the component key, the paired till and a 300 s
    // future tolerance, which the 299 s and 301 s cases fall on either side of.
    const ServiceRabbit::Recipient us{local(), QStringLiteral("guest-screen-app"), pairedTerminal,
                                      std::chrono::seconds(300)};
    // Decided on the envelope alone: the same whether the context was read or not.
    auto reading = CreateTaskData::Reading::whole;
    // Builds a body now and reads it in whichever mode the outer loop has set.
    const auto read = [&](const Envelope& e) {
        const QByteArray text = body(e, local());
        return ServiceRabbit::read(text, text.size(), reading);
    };
    const Envelope waiting{.createdAtSeconds = -10};
    const Envelope ping{.taskMethod = QStringLiteral("guest_screen_ping")};
    const Envelope foreign{.contextTerminal = QStringLiteral("pos-2"), .createdAtSeconds = -10};
    struct Case {
        const char* name;
        Envelope waiting;
        Envelope next;
        AmqpService::Succession succession;
    };
    // 'as old' replaces because equal times do not count as older. When only one of the two
    // messages is dated, the new one comes out of turn. A ping on either side, or anything that is
    // not a context of pos-1 for this screen, is unrelated.
    const std::vector<Case> cases{
        {"newer", waiting, {.createdAtSeconds = -5}, replaces},
        {"as old", waiting, {.createdAtSeconds = -10}, replaces},
        {"older", waiting, {.createdAtSeconds = -20}, outOfTurn},
        {"299 s ahead", waiting, {.createdAtSeconds = 299}, replaces},
        {"301 s ahead", waiting, {.createdAtSeconds = 301}, outOfTurn},
        {"neither dated", {}, {}, replaces},
        {"only the waiting one dated", waiting, {}, outOfTurn},
        {"only the new one dated", {}, {.createdAtSeconds = -5}, outOfTurn},
        {"a ping", waiting, ping, unrelated},
        {"behind a ping", ping, {}, unrelated},
        {"another till",
         waiting,
         {.contextTerminal = QStringLiteral("pos-2"), .createdAtSeconds = -5},
         unrelated},
        {"foreign waiting",
         foreign,
         {.contextTerminal = QStringLiteral("pos-2"), .createdAtSeconds = -5},
         unrelated},
        {"another screen",
         waiting,
         {.terminalId = QStringLiteral("other"), .createdAtSeconds = -5},
         unrelated},
        {"a configuration update", waiting, {.method = QStringLiteral("update_config")}, unrelated},
    };
    for (const auto readingNow : {CreateTaskData::Reading::whole, CreateTaskData::Reading::envelope}) {
        reading = readingNow;
        for (const Case& c : cases) {
            const auto first = read(c.waiting); // before the next one: times are relative to now
            EXPECT_EQ(ServiceRabbit::succession(first, read(c.next), us), c.succession) << c.name;
        }
    }
    // A body that fails to parse is unrelated to any other message, on whichever side it stands.
    const auto broken = ServiceRabbit::read("{broken");
    EXPECT_EQ(ServiceRabbit::succession(read(waiting), broken, us), unrelated);
    EXPECT_EQ(ServiceRabbit::succession(broken, read(waiting), us), unrelated);
}

// A context read for its envelope only (on the AMQP worker, while newer messages followed it) is
// read whole when the filter handles it: applied, or refused with its error, counted once.
TEST_F(MessageFilterTest, AContextReadForItsEnvelopeOnlyIsReadWholeByTheFilter) {
    // Gives a read in which only the envelope was read, as the worker does while newer messages
    // follow, so lacksContext() holds.
    const auto envelopeOf = [](const QByteArray& text) {
        return ServiceRabbit::read(text, text.size(), CreateTaskData::Reading::envelope);
    };
    const auto waiting = envelopeOf(body({.screen = QStringLiteral("read late")}, local()));
    ASSERT_TRUE(waiting.message && waiting.message->lacksContext());
    di.get<ServiceRabbit>().onMessage(waiting);
    EXPECT_EQ(currentScreen(), QStringLiteral("read late"));

    QByteArray broken = body({.screen = QStringLiteral("broken")}, local());
    // Swaps the screen text for the number 5, so the envelope still reads but the whole read fails
    // on the context field.
    broken.replace(R"("currentIikoScreen":"broken")", R"("currentIikoScreen":5)");
    di.get<ServiceRabbit>().onMessage(envelopeOf(broken));
    EXPECT_EQ(currentScreen(), QStringLiteral("read late"));
    EXPECT_TRUE(logContains(QStringLiteral("data.payload.currentIikoScreen: expected a text, got 5")));
    // The late failure counts as one decode error and both messages count as received, so the
    // failed context is counted once, not twice.
    EXPECT_EQ(counters().rabbitDecodeErrors, 1);
    EXPECT_EQ(counters().rabbitMessages, 2);
}

// update_config and ping tasks do not go down the context path. The config sets the settings pin
// on ServiceTerminals, and a ping with an empty id only logs the handler's complaint, changing
// neither the update counter nor the error counter.
TEST_F(MessageFilterTest, ConfigurationUpdatesAndPingTasksTakeTheirOwnWay) {
    di.get<ServiceTerminals>().setData(ConnectResponse{});
    di.get<ServiceRabbit>().onMessage(
        QStringLiteral(R"({"method":"update_config","data":{"terminal_id":"%1","key":"guest-screen-app",)"
                       R"("data":{"settings_pin":"1357","session_timeout_minutes":15}}})")
            .arg(local())
            .toUtf8());
    EXPECT_EQ(di.get<ServiceTerminals>().getSettingsPin(), QStringLiteral("1357"));
    send({.taskMethod = QStringLiteral("guest_screen_ping"), .id = QString()});
    EXPECT_TRUE(logContains(QStringLiteral("PingTaskHandler: пустой taskId")));
    EXPECT_EQ(counters().contextUpdates, 0);
    EXPECT_EQ(counters().rabbitDecodeErrors, 0);
}

// With the payloads cleared there is no paired till, so a context counts as a till mismatch and no
// context is applied.
TEST_F(MessageFilterTest, UnpairedScreensIgnoreContexts) {
    di.get<ServicePayloads>().clear();
    send({.screen = QStringLiteral("X")});
    EXPECT_EQ(counters().ignoredByReason.count(QStringLiteral("несовпадение_payload_terminal")), 1);
    EXPECT_FALSE(currentScreen());
}

// Six malformed bodies, from text that is not JSON to a field of the wrong type. Each counts as
// one decode error, one 'Failed decode payload' log line and one error report, and the next good
// message is still applied.
TEST_F(MessageFilterTest, BadMessagesAreCountedReportedAndTheNextOneIsHandled) {
    auto reporter = std::make_shared<Reports>();
    di.registerSingleton<ErrorReporter>(reporter);
    const std::vector<QByteArray> bad{
        "not json",
        "[1,2]",
        R"({"method":"create_task"})",
        R"({"method":5,"data":{}})",
        QByteArray(
            R"({"method":"create_task","data":{"terminal_id":"T","component_key":"guest-screen-app","method":"gs_update_context","created_at":"yesterday"}})"),
        QByteArray(
            R"({"method":"create_task","data":{"terminal_id":"T","component_key":"guest-screen-app","method":"gs_update_context","payload":{"terminalId":"pos-1","orderOpened":"yes"}}})"),
    };
    for (QByteArray message : bad) {
        // Puts the screen's own id where the quoted T stands, so those bodies pass the terminal
        // check and fail only on their bad field.
        message.replace("\"T\"", ("\"" + local() + "\"").toUtf8());
        di.get<ServiceRabbit>().onMessage(message);
    }
    EXPECT_EQ(counters().rabbitDecodeErrors, int(bad.size()));
    EXPECT_EQ(logLines().filter(QStringLiteral("Failed decode payload [")).size(), int(bad.size()));
    EXPECT_EQ(reporter->reports.size(), bad.size());
    send({.screen = QStringLiteral("after")});
    EXPECT_EQ(currentScreen(), QStringLiteral("after"));
}

// A valid update_config is logged with its pin shown as ***, and no log line may contain the pin's
// digits.
TEST_F(MessageFilterTest, TheSettingsPinNeverReachesTheLog) {
    const QByteArray update =
        QStringLiteral(
            R"({"method":"update_config","data":{"terminal_id":"%1","key":"guest-screen-app","data":{"settings_pin":"9731","session_timeout_minutes":15}}})")
            .arg(local())
            .toUtf8();
    di.get<ServiceRabbit>().onMessage(update);
    // A body that is not valid JSON, with the pin both as text and as a number, must not leak the
    // digits into the failure log either.
    di.get<ServiceRabbit>().onMessage(QByteArray(R"({"broken": "settings_pin" : "9731")") +
                                      QByteArray(R"(, "settings_pin": 9731})"));
    EXPECT_TRUE(logContains(QStringLiteral("\"settings_pin\":\"***\"")));
    EXPECT_FALSE(logLines().join('\n').contains(QStringLiteral("9731")));
}

TEST_F(MessageFilterTest, ABurstOfMixedMessagesKeepsEveryCounterExact) {
    // Every fifth message is foreign, every seventh is broken; contexts move forward one second each.
    int expectedApplied = 0, expectedForeign = 0, expectedBroken = 0;
    QString lastApplied;
    for (int i = 0; i < 10000; ++i) {
        const QString screen = QStringLiteral("S%1").arg(i);
        // Checked before the foreign branch, so an index that matches both, such as 10, counts as
        // broken, not foreign.
        if (i % 7 == 3) {
            di.get<ServiceRabbit>().onMessage("{broken");
            ++expectedBroken;
        } else if (i % 5 == 0) {
            // created_at is i - 20000 s, so times rise with i and each applied context is newer
            // than the one before it.
            send({.contextTerminal = QStringLiteral("pos-9"),
                  .createdAtSeconds = i - 20000,
                  .screen = screen});
            ++expectedForeign;
        } else {
            send({.createdAtSeconds = i - 20000, .screen = screen});
            ++expectedApplied;
            lastApplied = screen;
        }
    }
    EXPECT_EQ(counters().rabbitMessages, 10000);
    EXPECT_EQ(counters().contextUpdates, expectedApplied);
    EXPECT_EQ(counters().rabbitDecodeErrors, expectedBroken);
    EXPECT_EQ(counters().ignoredByReason.count(QStringLiteral("несовпадение_payload_terminal")),
              expectedForeign);
    // The screen ends at the last applied index, because no foreign or broken message may
    // overwrite it.
    EXPECT_EQ(currentScreen(), lastApplied);
}
