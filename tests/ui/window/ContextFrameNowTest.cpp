#include "ContextFrameNow.h"

#include "UiTestSupport.h"

#include <QTest>

namespace {
// The platform delivers a window's update request three seconds after it was made (it reads this once,
// at the process's first request): a frame that waits for it is told from one drawn at once however
// loaded the machine is.
constexpr auto platformWait = std::chrono::milliseconds(3000);
// Ample for one frame on a loaded machine, and well short of the platform's wait.
constexpr auto atOnce = std::chrono::milliseconds(1500);
} // namespace

class ContextFrameNowTest : public UiTest {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArray::number(qint64(platformWait.count())));
    }
};

// A new context is drawn as soon as the views have rebuilt for it; a change from anything else waits
// for the platform's request, and a context that changes nothing shown draws no frame.
TEST_F(ContextFrameNowTest, DrawsANewContextAtOnceAndNothingElse) {
    setContext(QStringLiteral("order_loyalty_client.json"));
    QQuickWindow* window = showQml(QStringLiteral(R"(
        WidgetOrderState { id: order }
        Text { objectName: "title"; text: order.title })"));
    ASSERT_TRUE(window);
    new ContextFrameNow(window);
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    QTest::qWait(int((platformWait + atOnce).count())); // whatever the first frame left to draw
    frames = 0;

    setContext(QStringLiteral("order_paid.json"));
    ASSERT_TRUE(waitUntil([&] { return frames == 1; }, atOnce)) << "the new order's frame waited";
    EXPECT_EQ(item(QStringLiteral("title"))->property("text").toString(), QStringLiteral("ЗАКАЗ 31"));

    item(QStringLiteral("title"))->setProperty("color", QColor(Qt::red));
    QTest::qWait(int(atOnce.count()));
    EXPECT_EQ(frames, 1) << "a change without a context was drawn before the platform's request";
    EXPECT_TRUE(waitUntil([&] { return frames == 2; }, 2 * platformWait));

    setContext(QStringLiteral("order_paid.json"));
    QTest::qWait(int((platformWait + atOnce).count()));
    EXPECT_EQ(frames, 2) << "a context that changes nothing shown drew a frame";
}

// Where drawing at once was measured; not straight on the display (linuxfb, eglfs).
TEST(ContextFrameNowPlatforms, X11OffScreenAndWaylandDrawAtOnce) {
    for (const char* platform : {"xcb", "offscreen", "wayland", "wayland-egl"})
        EXPECT_TRUE(ContextFrameNow::drawsAtOnceOn(QString::fromLatin1(platform))) << platform;
    for (const char* platform : {"linuxfb", "eglfs", "minimal", ""})
        EXPECT_FALSE(ContextFrameNow::drawsAtOnceOn(QString::fromLatin1(platform))) << platform;
}
