/*
 * Checks that FramePresentReport logs one "Frame presented" line for each frame that brings new
 * contexts. The line names the last of those contexts, with its applied and presented times in
 * nanoseconds. presentedFrames parses these lines out of the captured log.
 */
#include "FramePresentReport.h"

#include "UiTestSupport.h"

#include <QRegularExpression>
#include <QTest>

namespace {
struct Presented {
    qint64 context;
    qint64 appliedNs;
    qint64 presentedNs;
};

// Lines that do not match the pattern are skipped. The three numbers are parsed as 64-bit
// integers.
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
    // Two contexts set before the next frame share it: one line, naming the third context.
    setContext(QStringLiteral("order_anonymous_guest.json"));
    setContext(QStringLiteral("order_paid.json"));
    ASSERT_TRUE(waitUntil([&] { return framesSeen() == 2; }));
    // A repaint with no new context must add no line; the wait gives it time to show.
    window->update();
    QTest::qWait(100);

    const auto frames = presentedFrames(logLines());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].context, 1);
    EXPECT_EQ(frames[1].context, 3);
    for (const Presented& frame : frames)
        EXPECT_LE(frame.appliedNs, frame.presentedNs);
    // The second frame's context was applied only after the first frame was presented.
    EXPECT_LT(frames[0].presentedNs, frames[1].appliedNs);
}
