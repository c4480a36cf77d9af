/*
 * Checks the connection-health monitor through the log lines it writes. Each test drives
 * ServiceConnectionHealth with mark calls or with its timer, then finds the newest summary line by
 * its fixed prefix and inspects its fields. SetUp registers the timer factory and a LinkTimings
 * singleton with a 30 ms summary period, so the timer test sees summaries after a short wait. The
 * tests expect counters to belong to one window, while the connected flag and the last-event times
 * carry over from one summary to the next.
 */
#include "LinkTimings.h"
#include "Registry.h"
#include "ServiceConnectionHealth.h"
#include "TestEnvironment.h"
#include "UtilsTimer.h"

using namespace std::chrono_literals;

class ConnectionHealthTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        UtilsTimer::registerFactory();
        auto timings = std::make_shared<LinkTimings>();
        // 30 ms lets the timer test see two periodic summaries after only a short wait.
        timings->healthSummaryPeriod = 30ms;
        di.registerSingleton<LinkTimings>(timings);
    }
    // Returns the newest log line that carries the summary prefix, or an empty string when none
    // was written; endsWith or contains on an empty result then fails the test.
    static QString lastSummary() {
        const QStringList summaries = logLines().filter(QStringLiteral("Сводка состояния подключения"));
        return summaries.isEmpty() ? QString() : summaries.last();
    }
};

// With no marks, every counter prints 0, every per-key map prints '-' and every last-event time
// prints 'null'. The whole tail is compared, so the order of the fields is checked as well.
TEST_F(ConnectionHealthTest, AnEmptyWindowPrintsZerosDashesAndNulls) {
    ServiceConnectionHealth health;
    health.logWindowSummary();
    EXPECT_TRUE(lastSummary().endsWith(QStringLiteral(
        "Сводка состояния подключения окноМинут[0] rabbitПодключенСейчас[false] rabbitПодключения[0] "
        "rabbitОтключения[0] rabbitОшибки[0] rabbitСообщения[0] обновленияКонтекста[0] "
        "ошибкиДекодированияRabbit[0] subscribeУспех[0] subscribeОшибки[0] pingУспех[0] pingОшибки[0] "
        "игнорыПоПричинам[-] subscribeУспехПоИсточнику[-] subscribeОшибкиПоИсточнику[-] "
        "последнееПодключениеRabbit[null] последнееОтключениеRabbit[null] последняяОшибкаRabbit[null] "
        "последнееОбновлениеКонтекста[null] последнийУспехSubscribe[null] последняяОшибкаSubscribe[null]")))
        << lastSummary().toStdString();
}

// One window with a mix of marks. The reason marked first and twice is expected ahead of the
// reason marked once. Subscribe successes and errors are keyed by their source, and a nullopt
// context time still counts as an update.
TEST_F(ConnectionHealthTest, MarksCountInOrderAndTheWindowResetsButKeepsTheState) {
    ServiceConnectionHealth health;
    health.markRabbitConnected();
    health.markRabbitIgnored(QStringLiteral("старое_сообщение"));
    health.markRabbitIgnored(QStringLiteral("несовпадение_terminal_или_component"));
    health.markRabbitIgnored(QStringLiteral("старое_сообщение"));
    health.markSubscribeSuccess(QStringLiteral("ручной"));
    health.markSubscribeError(QStringLiteral("timeout"), QStringLiteral("rabbit_reconnect"));
    health.markRabbitMessageReceived();
    health.markContextUpdated(QStringLiteral("2026-03-05T09:07:03Z"));
    // A nullopt creation time is counted but writes no 'контекст обновлен' line, which the count
    // of exactly one such line below checks.
    health.markContextUpdated(std::nullopt);
    // A ping error without text is counted, yet the zero count of 'ошибка ping' lines below
    // expects it to log nothing.
    health.markPingError(std::nullopt);
    health.markRabbitError(QStringLiteral("boom"));
    health.markRabbitDecodeError(QStringLiteral("bad json"));
    health.logWindowSummary();

    const QString summary = lastSummary();
    for (const char* part :
         {"rabbitПодключенСейчас[true]", "rabbitПодключения[1]", "rabbitСообщения[1]",
          "обновленияКонтекста[2]", "ошибкиДекодированияRabbit[1]", "rabbitОшибки[1]", "pingОшибки[1]",
          "игнорыПоПричинам[старое_сообщение:2,несовпадение_terminal_или_component:1]",
          "subscribeУспехПоИсточнику[ручной:1]", "subscribeОшибкиПоИсточнику[rabbit_reconnect:1]"})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(summary.contains(QStringLiteral("последнееПодключениеRabbit[null]")));
    EXPECT_TRUE(logContains(
        QStringLiteral("Мониторинг подключения: контекст обновлен createdAt[2026-03-05T09:07:03Z]")));
    EXPECT_EQ(logLines().filter(QStringLiteral("контекст обновлен")).size(), 1);
    EXPECT_EQ(logLines().filter(QStringLiteral("ошибка ping")).size(), 0);
    EXPECT_TRUE(logContains(QStringLiteral(
        "Мониторинг подключения: ошибка subscribe источник[rabbit_reconnect] ошибка[timeout]")));

    // A second summary starts a new window: counts drop to 0 and maps to '-', but
    // rabbitПодключенСейчас stays true and the last Rabbit connection time stays set.
    health.logWindowSummary();
    const QString next = lastSummary();
    EXPECT_TRUE(next.contains(QStringLiteral("rabbitПодключенСейчас[true] rabbitПодключения[0]")));
    EXPECT_TRUE(next.contains(QStringLiteral("игнорыПоПричинам[-]")));
    EXPECT_FALSE(next.contains(QStringLiteral("последнееПодключениеRabbit[null]")));
}

// init starts the periodic timer. Once the registry is the only owner, unregistering must write
// exactly one final summary and stop the timer, so no summary follows during the 80 ms wait.
TEST_F(ConnectionHealthTest, TheTimerWritesSummariesAndDisposeWritesTheLast) {
    auto health = std::make_shared<ServiceConnectionHealth>();
    health->init();
    EXPECT_TRUE(logContains(QStringLiteral("Мониторинг подключения запущен периодМинут[")));
    ASSERT_TRUE(waitUntil([] { return logLines().filter(QStringLiteral("Сводка состояния")).size() >= 2; }));
    di.registerSingleton<ServiceConnectionHealth>(health);
    // Dropping the local pointer leaves the registry holding the service, so the unregister call
    // below is what disposes it.
    health.reset();
    const auto before = logLines().filter(QStringLiteral("Сводка состояния")).size();
    di.unregister<ServiceConnectionHealth>();
    EXPECT_EQ(logLines().filter(QStringLiteral("Сводка состояния")).size(), before + 1);
    // Waits the full 80 ms with a condition that never holds. That is about 2.7 periods of 30 ms,
    // enough for a timer that still lived to fire.
    waitUntil([] { return false; }, 80ms);
    EXPECT_EQ(logLines().filter(QStringLiteral("Сводка состояния")).size(), before + 1); // the timer is gone
}
