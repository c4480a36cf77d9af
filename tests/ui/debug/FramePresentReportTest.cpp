#include "FramePresentReport.h"

#include "AppContext.h"
#include "EventAppContextChanged.h"
#include "JsonReader.h"
#include "Log.h"
#include "Registry.h"
#include "ScreenLogsState.h"
#include "ToolsEventBus.h"
#include "UiTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
struct Presented {
    qint64 context;
    qint64 appliedNs;
    qint64 presentedNs;
};

std::vector<Presented> presentedFrames(const QStringList& lines) {
    static const QRegularExpression report(
        QStringLiteral(R"(Frame presented context\[(\d+)\] appliedNs\[(\d+)\] presentedNs\[(\d+)\])"));
    std::vector<Presented> frames;
    for (const QString& line : lines)
        if (const auto match = report.match(line); match.hasMatch())
            frames.push_back({match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                              match.captured(3).toLongLong()});
    return frames;
}
} // namespace

class FramePresentReportTest : public UiTest {};

// One line per frame that brings new contexts, naming the last of them; frames without a new
// context say nothing.
TEST_F(FramePresentReportTest, NamesTheLastContextOfEachPresentedFrame) {
    QQuickWindow* window = showQml(QStringLiteral("WidgetOrder { anchors.fill: parent }"));
    ASSERT_TRUE(window);
    new FramePresentReport(window);
    const auto framesSeen = [] { return presentedFrames(logLines()).size(); };

    setContext(QStringLiteral("order_loyalty_client.json"));
    ASSERT_TRUE(waitUntil([&] { return framesSeen() == 1; }));
    // The views rebuild without a new context, as after a picture failed: no context, no line.
    di.get<ToolsEventBus>().post(EventAppContextChanged());
    window->update();
    QTest::qWait(100);
    EXPECT_EQ(framesSeen(), 1u);
    setContext(QStringLiteral("order_anonymous_guest.json"));
    setContext(QStringLiteral("order_paid.json"));
    ASSERT_TRUE(waitUntil([&] { return framesSeen() == 2; }));
    window->update();
    QTest::qWait(100);

    const auto frames = presentedFrames(logLines());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].context, 1);
    EXPECT_EQ(frames[1].context, 3);
    for (const Presented& frame : frames)
        EXPECT_LE(frame.appliedNs, frame.presentedNs);
    EXPECT_LT(frames[0].presentedNs, frames[1].appliedNs);
}

namespace {
// The counts of the period lines among `lines`, in order.
std::vector<int> periodCounts(const QStringList& lines) {
    static const QRegularExpression line(
        QStringLiteral(R"(Frames presented count\[(\d+)\] periodMs\[200\])"));
    std::vector<int> counts;
    for (const QString& text : lines)
        if (const auto match = line.match(text); match.hasMatch())
            counts.push_back(match.captured(1).toInt());
    return counts;
}
} // namespace

// A window where nothing moves presents no frame in a whole period, though a loading placeholder
// with its endless shimmer lies hidden in it, and once the newest lines of a long order have grown
// (which moves the list's estimate of where its first line lies); once the shimmer shows, frames are
// drawn for it.
TEST_F(FramePresentReportTest, AStillWindowPresentsNoFrame) {
    QFile file(sourcePath(QStringLiteral("tests/data/contexts/order_200_lines.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Json order = Json::parse(file.readAll().toStdString());
    applyContext(AppContext::fromJson(JsonReader(order)));
    QQuickWindow* window = showQml(QStringLiteral(R"(
        WidgetOrder { anchors.fill: parent }
        WidgetShimmerPlaceholder { objectName: "shimmer"; width: 200; height: 100; visible: false })"));
    ASSERT_TRUE(window);
    new FramePresentReport(window, std::chrono::milliseconds(200));
    // The bonus figure counts up for two seconds; from the first still period on, none draws.
    const auto counts = [] { return periodCounts(logLines()); };
    ASSERT_TRUE(
        waitUntil([&] { return !counts().empty() && counts().back() == 0; }, std::chrono::seconds(10)));
    const std::size_t still = counts().size();
    ASSERT_TRUE(waitUntil([&] { return counts().size() >= still + 2; }));
    EXPECT_EQ(counts()[still], 0);
    EXPECT_EQ(counts()[still + 1], 0);

    // Free toppings on the five newest lines: the figures stay, the lines in sight grow.
    Json& lines = order["order"]["orderItems"];
    for (std::size_t i = lines.size() - 5; i < lines.size(); ++i)
        for (const char* name : {"Лук", "Перец", "Соль"})
            lines[i]["primary"]["modifiers"].push_back(
                {{"name", name}, {"quantity", 1}, {"price", 0}, {"cost", "0"}});
    const std::size_t grown = counts().size();
    applyContext(AppContext::fromJson(JsonReader(order)));
    ASSERT_TRUE(waitUntil([&] { return counts().size() > grown + 1 && counts().back() == 0; },
                          std::chrono::seconds(4)));
    const std::size_t stillAgain = counts().size();
    ASSERT_TRUE(waitUntil([&] { return counts().size() > stillAgain; }));
    EXPECT_EQ(counts()[stillAgain], 0);

    item(QStringLiteral("shimmer"))->setVisible(true);
    const std::size_t shown = counts().size();
    ASSERT_TRUE(waitUntil([&] { return counts().size() >= shown + 2; }));
    EXPECT_GT(counts()[shown + 1], 0);
}

// The staff log viewer over entries of different heights, scrolled down to the oldest: still soon
// after the scroll, and again soon after the entries in sight are opened (which moves the list's
// estimate of where its first entry lies).
TEST_F(FramePresentReportTest, AStillLogViewerPresentsNoFrame) {
    for (int i = 0; i < 400; ++i)
        TaggedLogger::info(QStringLiteral("Request"),
                           QStringLiteral("entry %1 ").arg(i) + QString(i * 397 % 3000, QLatin1Char('x')));
    QQuickWindow* window = showQml(QStringLiteral("ScreenLogs { anchors.fill: parent }"));
    ASSERT_TRUE(window);
    new FramePresentReport(window, std::chrono::milliseconds(200));
    QQuickItem* list = item(QStringLiteral("entries"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->property("count").toInt() >= 400; }));
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    const auto counts = [] { return periodCounts(logLines()); };
    const auto stillSoon = [&] {
        const std::size_t from = counts().size();
        if (!waitUntil([&] { return counts().size() > from + 1 && counts().back() == 0; },
                       std::chrono::seconds(4)))
            return false;
        const std::size_t still = counts().size();
        return waitUntil([&] { return counts().size() > still; }) && counts()[still] == 0;
    };
    ASSERT_TRUE(stillSoon()) << "after scrolling";
    auto* logs = item(QStringLiteral("ScreenLogs"))->findChild<ScreenLogsState*>();
    ASSERT_TRUE(logs);
    const int last = logs->rowCount() - 1;
    for (int row = last; row > last - 6; --row)
        logs->toggleExpanded(row);
    EXPECT_TRUE(stillSoon()) << "after expanding";
}
