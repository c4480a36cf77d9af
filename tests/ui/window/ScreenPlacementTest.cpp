// Monitors plugged in and out at the level of Qt's platform interface: the offscreen platform's
// screen is the primary (the POS terminal's), the guest display comes and goes beside it.
#include "ScreenPlacement.h"

#include "Registry.h"
#include "TestEnvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

namespace {
class PluggedScreen : public QPlatformScreen {
public:
    PluggedScreen(QString name, QRect geometry)
        : m_name(std::move(name))
        , m_geometry(geometry) {}
    QRect geometry() const override { return m_geometry; }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_RGB32; }
    QString name() const override { return m_name; }

private:
    QString m_name;
    QRect m_geometry;
};

const QRect guestGeometry(1024, 0, 1366, 768);
} // namespace

class ScreenPlacementTest : public ServiceTest {
protected:
    void TearDown() override {
        for (PluggedScreen* screen : plugged)
            QWindowSystemInterface::handleScreenRemoved(screen);
        ServiceTest::TearDown();
    }
    PluggedScreen* plugIn(const QString& name) {
        auto* screen = new PluggedScreen(name, guestGeometry);
        QWindowSystemInterface::handleScreenAdded(screen);
        plugged.push_back(screen);
        return screen;
    }
    void unplug(PluggedScreen* screen) {
        std::erase(plugged, screen);
        QWindowSystemInterface::handleScreenRemoved(screen);
    }
    // The window's screen once the queued placement has run.
    QString placedOn(QWindow& window) {
        waitUntil([] { return false; }, std::chrono::milliseconds(50));
        return window.screen() ? window.screen()->name() : QString();
    }

    std::vector<PluggedScreen*> plugged;
};

// A till with two monitors: the guest window never covers the till's primary screen. It hides when
// its screen goes and shows again on the next guest display.
TEST_F(ScreenPlacementTest, TheWindowHidesWhenTheGuestDisplayGoesAndNeverCoversTheTill) {
    const QString primary = QGuiApplication::primaryScreen()->name();
    plugIn(QStringLiteral("HDMI-2"));
    QWindow window;
    auto* placement = new ScreenPlacement(QString());
    ASSERT_EQ(placement->choose()->name(), QStringLiteral("HDMI-2"));
    placement->place(&window);
    EXPECT_EQ(placedOn(window), QStringLiteral("HDMI-2"));
    EXPECT_EQ(window.geometry(), guestGeometry);
    EXPECT_TRUE(logContains(QStringLiteral("Screens 0:%1[").arg(primary)));
    EXPECT_TRUE(logContains(QStringLiteral("1:HDMI-2[1366x768+1024+0]] setting screen[]")));
    // Shown on the primary at any moment: never.
    bool onPrimary = false;
    QObject::connect(&window, &QWindow::visibleChanged, &window, [&] {
        onPrimary |= window.isVisible() && window.screen() == QGuiApplication::primaryScreen();
    });
    QObject::connect(&window, &QWindow::screenChanged, &window, [&] {
        onPrimary |= window.isVisible() && window.screen() == QGuiApplication::primaryScreen();
    });

    unplug(plugged.front());
    placedOn(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(logContains(QStringLiteral("Screens: the guest display is gone; the window hides")));
    EXPECT_TRUE(logContains(QStringLiteral("none beside the primary; the window waits for one")));

    plugIn(QStringLiteral("DP-1"));
    EXPECT_EQ(placedOn(window), QStringLiteral("DP-1"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), guestGeometry);
    EXPECT_TRUE(logContains(QStringLiteral("Screens: the window shows again on DP-1")));
    EXPECT_FALSE(onPrimary);
}

// A machine with one screen: the window is there, moves to a monitor plugged in beside it and back.
TEST_F(ScreenPlacementTest, WithOneScreenAtStartTheWindowFollowsTheScreensOutAndBackIn) {
    const QString primary = QGuiApplication::primaryScreen()->name();
    QWindow window;
    auto* placement = new ScreenPlacement(QString());
    ASSERT_EQ(placement->choose(), QGuiApplication::primaryScreen());
    placement->place(&window);
    EXPECT_EQ(placedOn(window), primary);

    plugIn(QStringLiteral("HDMI-2"));
    EXPECT_EQ(placedOn(window), QStringLiteral("HDMI-2"));
    EXPECT_EQ(window.geometry(), guestGeometry);
    unplug(plugged.front());
    EXPECT_EQ(placedOn(window), primary);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QGuiApplication::primaryScreen()->geometry());
}

// The offscreen platform's screen has no name: the setting names it by its index.
TEST_F(ScreenPlacementTest, TheSettingHoldsTheWindowOnTheScreenItNames) {
    QWindow window;
    auto* placement = new ScreenPlacement(QStringLiteral("0"));
    placement->choose();
    placement->place(&window);
    plugIn(QStringLiteral("DP-1"));
    EXPECT_EQ(placedOn(window), QGuiApplication::primaryScreen()->name());
    EXPECT_EQ(window.screen(), QGuiApplication::primaryScreen());
    EXPECT_TRUE(logContains(QStringLiteral("setting screen[0]")));
}
