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
#include <atomic>
#include <thread>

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

    // The stale context follows the first half once it is shown: older by more than the ordering
    // window than a context applied before it, whichever of the first half were replaced.
    const auto half =
        burst.indexOf(contextMessage(QStringLiteral("screen-%1").arg(contexts / 2), at(contexts / 2 * 10))) +
        1;
    Broker::publishAll(queue, burst.mid(0, half));
    ASSERT_TRUE(shows(QStringLiteral("screen-%1").arg(contexts / 2)));
    Broker::publishAll(queue, burst.mid(half));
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

// The till floods the queue while a link validation runs: the ping waits behind no backlog, the
// validation succeeds, the newest context is applied within seconds of its delivery, the queue
// stays and a context after the flood is applied at once.
TEST_F(RabbitBurstTest, AFloodAcrossAPingValidationEndsOnTheNewestAndTheValidationSucceeds) {
    timings->pingPollInterval = 50ms;
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    const QByteArray pingTask = QByteArrayLiteral(
        R"({"id":"ping-1","terminal_id":"t","component_key":"c","relative_expiration":60,)"
        R"("method":"guest_screen_ping","status":%1,"result":null,"updated_at":"u","created_at":"c"})");
    const auto pingAnswer = [&](int status) {
        return ScriptedReply::json(200, QByteArray(pingTask).replace("%1", QByteArray::number(status)));
    };
    bool pingPublished = false;
    server.setScript([&](const RecordedRequest& request) {
        const bool ours = request.target.contains(di.get<ServiceTerminals>().terminalId().toUtf8());
        if (request.method == "POST" && ours && request.target.endsWith("/tasks")) {
            Broker::publish(queue,
                            taskMessage(QStringLiteral("guest_screen_ping"), QStringLiteral("ping-1"), {}));
            pingPublished = true;
            return pingAnswer(0);
        }
        if (request.method == "GET" && request.target.endsWith("/tasks/ping-1"))
            return pingAnswer(server.requestsTo("/terminals/api/v1/tasks/ping-1").size() > 1 ? 1 : 0);
        return backEnd(request);
    });

    // 8 000 contexts with an order of 40 KB each, the ping queued behind the first half.
    constexpr int contexts = 8000;
    const QByteArray line = QByteArray::fromStdString(Json{
        {"itemType", 1},
        {"primary",
         {{"name", "Борщ с пампушками"},
          {"quantity", 1},
          {"price", "350.50"},
          {"cost", 350.5},
          {"modifiers", {{{"name", "Сметана"}, {"quantity", 1}, {"price", 45.5}, {"cost", "45.50"}}}}}},
        {"modifiers", Json::array()}}.dump());
    QByteArray lines = line;
    while (lines.size() < 40 * 1024)
        lines += ',' + line;
    const QByteArray order = "\"order\":{\"orderItems\":[" + lines + "]},";
    QByteArray sample = contextMessage(QStringLiteral("SCREEN"), QStringLiteral("CREATED"));
    sample.insert(sample.indexOf("\"terminalId\""), order);
    const qint64 origin = QDateTime::currentMSecsSinceEpoch() - 60000;
    // Touches nothing of the screen: the second half is published from a thread of its own while
    // the screen's event loop (this thread's) runs the validation.
    const auto publish = [this, &sample, origin](int from, int to) {
        constexpr int batch = 500; // not all 320 MB in memory at once
        for (int first = from; first < to; first += batch) {
            QList<QByteArray> bodies;
            for (int i = first; i < std::min(first + batch, to); ++i) {
                const QString createdAt =
                    QDateTime::fromMSecsSinceEpoch(origin + i, Qt::UTC).toString(Qt::ISODateWithMs);
                bodies.push_back(QByteArray(sample)
                                     .replace("SCREEN", QByteArray("screen-") + QByteArray::number(i))
                                     .replace("CREATED", createdAt.toUtf8()));
            }
            Broker::publishAll(queue, bodies);
        }
    };
    auto& health = di.get<ServiceConnectionHealth>();
    publish(0, contexts / 2);
    auto validation = di.get<ServiceTerminals>().sendPing();
    ASSERT_TRUE(waitUntil([&] { return pingPublished; }));
    std::atomic<bool> published = false;
    std::thread publisher([&] {
        publish(contexts / 2, contexts);
        published = true;
    });
    // Publishing 160 MB takes a while on a busy machine; the event loop turns meanwhile.
    EXPECT_TRUE(waitUntil([&] { return published.load(); }, 180s));
    EXPECT_TRUE(waitUntil(
        [&] {
            return di.get<ServiceAppContext>().context()->currentIikoScreen == QStringLiteral("screen-7999");
        },
        20s));
    publisher.join();
    await(std::move(validation));
    EXPECT_EQ(health.counters().pingSuccesses, 1);
    EXPECT_EQ(health.counters().pingErrors, 0);
    EXPECT_EQ(health.counters().subscribeSuccessesBySource.count(QStringLiteral("rabbit_reconnect")), 0);
    Broker::publish(queue, contextMessage(QStringLiteral("After")));
    EXPECT_TRUE(waitUntil(
        [&] { return di.get<ServiceAppContext>().context()->currentIikoScreen == QStringLiteral("After"); },
        2s));
}
