#include "Broker.h"
#include "ContextChangeListener.h"
#include "RabbitTest.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServiceRabbit.h"
#include "ServiceTerminals.h"

#include <QDateTime>
#include <QTimer>

using namespace std::chrono_literals;

using RabbitBurstTest = RabbitTest;

// A till flooding the queue: contexts that newer ones replaced while they waited are skipped and
// counted, every other message is filtered in order while the event loop keeps turning, and the
// views rebuild once for many contexts, ending on the newest.
TEST_F(RabbitBurstTest, AFloodIsFilteredInOrderWhileTheLoopTurnsAndViewsRebuildOncePerTurn) {
    timings->amqpInboxSlice = 2ms;
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    ASSERT_TRUE(di.get<ServiceRabbit>().isConnected());

    constexpr int contexts = 2000;
    const qint64 origin = QDateTime::currentMSecsSinceEpoch() - 60000;
    const auto at = [origin](qint64 offset) {
        return QDateTime::fromMSecsSinceEpoch(origin + offset, Qt::UTC).toString(Qt::ISODateWithMs);
    };
    QList<QByteArray> burst;
    for (int i = 0; i < contexts; ++i) {
        burst.push_back(contextMessage(QStringLiteral("screen-%1").arg(i), at(i * 10)));
        if (i == contexts / 2) {
            burst.push_back(taskMessage(QStringLiteral("guest_screen_ping"), QStringLiteral("ping-1"), {}));
            burst.push_back(contextMessage(QStringLiteral("foreign"), at(i * 10), QStringLiteral("pos-2")));
            burst.push_back(contextMessage(QStringLiteral("stale"), at(i * 10 - 15000)));
        }
    }

    auto& health = di.get<ServiceConnectionHealth>();
    const auto before = health.counters();
    QObject view;
    int refreshes = 0;
    QString shownLast;
    new ContextChangeListener(
        [&] {
            ++refreshes;
            shownLast = di.get<ServiceAppContext>().context()->currentIikoScreen.value_or(QString());
        },
        &view);
    // Stands for the frames: how many messages were handled between two turns of the loop.
    int turns = 0;
    int handled = before.contextUpdates;
    int mostPerTurn = 0;
    QTimer frame;
    frame.setInterval(0);
    QObject::connect(&frame, &QTimer::timeout, [&] {
        ++turns;
        mostPerTurn = std::max(mostPerTurn, health.counters().contextUpdates - handled);
        handled = health.counters().contextUpdates;
    });
    frame.start();

    Broker::publishAll(queue, burst);
    ASSERT_TRUE(waitUntil(
        [&] { return health.counters().rabbitMessages - before.rabbitMessages == burst.size(); }, 120s));
    frame.stop();
    ASSERT_TRUE(waitUntil([&] { return shownLast == QStringLiteral("screen-1999"); }));

    const auto after = health.counters();
    // Counted as received, every context was applied or replaced while it waited.
    EXPECT_LT(after.contextUpdates - before.contextUpdates, contexts);
    EXPECT_TRUE(logContains(QStringLiteral("Пропущены контексты, замененные более новыми в очереди count[")));
    EXPECT_EQ(after.ignoredByReason.printed(),
              QStringLiteral("несовпадение_payload_terminal:1,старое_сообщение:1"));
    EXPECT_EQ(after.ignoredByReason.count(QStringLiteral("старое_сообщение")), 1);
    EXPECT_EQ(after.ignoredByReason.count(QStringLiteral("несовпадение_payload_terminal")), 1);
    EXPECT_EQ(after.rabbitDecodeErrors, before.rabbitDecodeErrors);
    EXPECT_EQ(di.get<ServiceAppContext>().context()->currentIikoScreen, QStringLiteral("screen-1999"));
    EXPECT_EQ(di.get<ServiceRabbit>().lastCreatedAt(),
              CreateTaskData::parseDateTime(at((contexts - 1) * 10)));
    EXPECT_TRUE(waitUntil([&] { return !server.requestsTo("/terminals/api/v1/tasks/ping-1").empty(); }));

    // A turn handles one slice; rebuilds follow turns, not contexts (how many contexts share one
    // depends on how far the UI thread lags behind the worker).
    EXPECT_LT(mostPerTurn, contexts / 8) << turns << " turns, " << refreshes << " rebuilds";
    EXPECT_LT(refreshes, contexts) << turns << " turns";
}
