// The real program with no options on the display set-ups of a guest-display machine: an X server
// alone (the usual kiosk), an X server with a window manager, and a Wayland kiosk compositor. Each
// time the pairing dialog covers the whole screen and the log gives the screen's real size. The X
// cases run on the test's display (xvfb-run); the Wayland case starts its own headless weston.
#include "ProductProcess.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <iostream>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
// "Width: 1280" and the like from xwininfo's answer.
int field(const QString& xwininfo, const QString& name) {
    const auto match = QRegularExpression(name + QStringLiteral(":\\s+(-?\\d+)")).match(xwininfo);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void stopHelper(QProcess& helper) {
    if (helper.state() == QProcess::NotRunning)
        return;
    helper.terminate();
    if (!helper.waitForFinished(5000)) {
        helper.kill();
        helper.waitForFinished(5000);
    }
}
} // namespace

class DisplayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        QDir().mkpath(buildPath(QStringLiteral("tests/e2e/artifacts")));
    }
    void TearDown() override {
        if (HasFailure())
            std::cerr << screen.tail(60).toStdString() << std::endl;
        screen.stop();
        stopHelper(helper);
    }

    // The program as installed: no options, no settings file, no back end, no D-Bus session, the
    // renderer chosen by the program.
    void startScreen(const QString& platform, const QProcessEnvironment& extra = {},
                     const QStringList& arguments = {}) {
        QProcessEnvironment environment =
            screenEnvironment(platform, work.path(), QStringLiteral("http://127.0.0.1:9"), QString());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
        for (const QString& name : extra.keys())
            environment.insert(name, extra.value(name));
        screen.start(buildPath(QStringLiteral("bin/guest-screen")), arguments, environment);
        ASSERT_TRUE(screen.waitFor(
            pattern(QStringLiteral("checkConfig: нет привязки, открываем подключение")), 0, 60s));
        ASSERT_TRUE(screen.waitFor(pattern(QStringLiteral("first frame")), 0, 30s));
    }
    // The scale was measured on the real size, never on an empty window, and the home screen was
    // built at that size.
    void expectMeasured(QSize size, qsizetype from = 0) {
        const QString measured =
            QStringLiteral("Display size h[%1.0] w[%2.0]").arg(size.height()).arg(size.width());
        const QString built = QStringLiteral("ScreenParams isWideScreen[true] width[%1] height[%2]")
                                  .arg(size.width())
                                  .arg(size.height());
        EXPECT_TRUE(screen.waitFor(pattern(literal(built)), from, 10s)) << built.toStdString();
        EXPECT_GE(screen.indexOf(pattern(literal(measured)), from), 0) << measured.toStdString();
        EXPECT_LT(screen.indexOf(pattern(QStringLiteral("ScaleFactor in app w\\[0|Point size <= 0"))), 0);
    }

    // On the X display of the test: the window covers the root window, and the screenshot of the
    // root window shows the screen's colours in every corner and the dialog's white in the middle.
    void expectFillsTheXScreen(const QString& name) {
        const QString root = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
        const QSize size(field(root, QStringLiteral("Width")), field(root, QStringLiteral("Height")));
        ASSERT_NO_FATAL_FAILURE(startScreen(QStringLiteral("xcb")));
        QThread::msleep(800); // the dialog's entry animation
        expectMeasured(size);
        const QString window =
            runTool(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("Guest screen")});
        EXPECT_EQ(field(window, QStringLiteral("Absolute upper-left X")), 0) << window.toStdString();
        EXPECT_EQ(field(window, QStringLiteral("Absolute upper-left Y")), 0);
        EXPECT_EQ(QSize(field(window, QStringLiteral("Width")), field(window, QStringLiteral("Height"))),
                  size);

        const QString path = buildPath(QStringLiteral("tests/e2e/artifacts/display_%1.png")).arg(name);
        runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
        const QImage shot = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.size(), size);
        const int right = size.width() - 3;
        const int bottom = size.height() - 3;
        for (const QPoint corner : {QPoint(2, 2), QPoint(right, 2), QPoint(2, bottom), QPoint(right, bottom)})
            EXPECT_NE(shot.pixel(corner) & 0xFFFFFF, 0u)
                << "the bare (black) root shows at " << corner.x() << ',' << corner.y();
        EXPECT_GE(qGray(shot.pixel(size.width() / 2, size.height() * 3 / 10)), 0xF0)
            << "no dialog in the middle";
    }

    QTemporaryDir work;
    QProcess helper; // the window manager or the compositor
    ProductProcess screen{QStringLiteral("guest-screen")};
};

// The kiosk start: the renderer is chosen from the machine's OpenGL, which Xvfb draws with Mesa on
// the CPU, or without a probe where the machine has no graphics device.
TEST_F(DisplayEndToEnd, FillsAnXScreenWithoutAWindowManager) {
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "runs on an X display (xvfb-run)";
    expectFillsTheXScreen(QStringLiteral("x11"));
    EXPECT_GE(screen.indexOf(pattern(QStringLiteral("Renderer software: auto: (no graphics device|OpenGL "
                                                    "draws on the CPU \\((llvmpipe|softpipe|swrast))"))),
              0);
    EXPECT_GE(screen.indexOf(pattern(QStringLiteral("first frame drawn by software"))), 0);
}

TEST_F(DisplayEndToEnd, FillsAnXScreenUnderAWindowManager) {
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "runs on an X display (xvfb-run)";
    helper.start(QStringLiteral("matchbox-window-manager"),
                 {QStringLiteral("-use_titlebar"), QStringLiteral("no")});
    ASSERT_TRUE(helper.waitForStarted());
    QThread::msleep(500);
    expectFillsTheXScreen(QStringLiteral("x11_window_manager"));
    EXPECT_EQ(helper.state(), QProcess::Running) << "the window manager ended";
}

// A window that changes its size (here a development window, resized from outside) is measured
// again and the views are built again at the new size.
TEST_F(DisplayEndToEnd, ASizeChangeRebuildsTheViews) {
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "runs on an X display (xvfb-run)";
    ASSERT_NO_FATAL_FAILURE(
        startScreen(QStringLiteral("xcb"), {}, {QStringLiteral("--windowed"), QStringLiteral("1024x768")}));
    expectMeasured(QSize(1024, 768));
    const qsizetype before = screen.lines().size();
    const QString window =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Guest screen$")})
            .section(u'\n', 0, 0);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QStringLiteral("--sync"), window,
                                        QStringLiteral("1366"), QStringLiteral("768")});
    expectMeasured(QSize(1366, 768), before);
}

// Weston's kiosk shell, headless, stands in for cage (which needs a real output). The compositor
// decides the window's size: it configures the window full screen at the output's size, and the
// program draws buffers of that size.
TEST_F(DisplayEndToEnd, FillsAWaylandKioskOutput) {
    const QSize size(1366, 768);
    const QString runtime = work.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.remove(QStringLiteral("DISPLAY"));
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral("weston"),
                 {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--shell=kiosk-shell.so"),
                  QStringLiteral("--use-pixman"), QStringLiteral("--socket=guest-screen-test"),
                  QStringLiteral("--idle-time=0"), QStringLiteral("--width=%1").arg(size.width()),
                  QStringLiteral("--height=%1").arg(size.height())});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(runtime + QStringLiteral("/guest-screen-test")); }, 10s))
        << "weston did not start: " << helper.readAllStandardError().toStdString();

    QProcessEnvironment screenSide;
    screenSide.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    screenSide.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("guest-screen-test"));
    screenSide.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    ASSERT_NO_FATAL_FAILURE(startScreen(QStringLiteral("wayland"), screenSide));
    QThread::msleep(500);
    expectMeasured(size);
    const QString dimensions = QStringLiteral("%1, %2").arg(size.width()).arg(size.height());
    EXPECT_GE(screen.indexOf(pattern(QStringLiteral("xdg_toplevel@\\d+\\.configure\\(%1,").arg(dimensions))),
              0)
        << "the compositor never sized the window to its output";
    EXPECT_GE(screen.indexOf(pattern(
                  QStringLiteral("create_buffer\\(new id wl_buffer@\\d+, \\d+, %1,").arg(dimensions))),
              0)
        << "no frame of the output's size";
}

// Cage as the package runs it (pixman), headless. On a DRM device such a compositor answers a frame
// callback only for a frame that damaged something, and Qt's software renderer hands over frames in
// which nothing changed: their commits damaged nothing, the answer never came, and the screen froze
// on its last picture. Every frame of a window whose frames change nothing carries damage, and every
// one of them is answered.
TEST_F(DisplayEndToEnd, EveryFrameCarriesDamageUnderCage) {
    QTemporaryDir runtime; // cage's and the probe's, the account's own
    ASSERT_TRUE(runtime.isValid());
    const QString probe = buildPath(QStringLiteral("tests/e2e/wayland_frame_probe"));
    QStringList command{QStringLiteral("cage"), QStringLiteral("-d"), QStringLiteral("--"), probe};
    // cage refuses to run as root: then an unprivileged account runs it.
    if (geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(runtime.path()).constData(), 65534, 65534), 0);
        const QStringList nobody{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                 QStringLiteral("--clear-groups")};
        if (QProcess::execute(QStringLiteral("setpriv"),
                              nobody + QStringList{QStringLiteral("test"), QStringLiteral("-x"), probe}) != 0)
            GTEST_SKIP() << "an unprivileged account cannot run " << probe.toStdString();
        command = QStringList{QStringLiteral("setpriv")} + nobody + command;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const auto& [name, value] :
         {std::pair{"XDG_RUNTIME_DIR", runtime.path()}, std::pair{"HOME", runtime.path()},
          std::pair{"WLR_BACKENDS", QStringLiteral("headless")},
          std::pair{"WLR_HEADLESS_OUTPUTS", QStringLiteral("1")},
          std::pair{"WLR_LIBINPUT_NO_DEVICES", QStringLiteral("1")},
          std::pair{"WLR_RENDERER", QStringLiteral("pixman")},
          std::pair{"QT_QPA_PLATFORM", QStringLiteral("wayland")},
          std::pair{"WAYLAND_DEBUG", QStringLiteral("client")}})
        environment.insert(QString::fromLatin1(name), value);
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(command.takeFirst(), command);
    ASSERT_TRUE(helper.waitForFinished(60000)) << "the probe did not end";
    const QString output = QString::fromUtf8(helper.readAll());

    EXPECT_TRUE(output.contains(QStringLiteral("frames 20"))) << "frames stopped coming:\n"
                                                              << output.right(3000).toStdString();
    // Each commit of a new buffer carries damage with it.
    int commits = 0;
    int undamaged = 0;
    bool attached = false;
    bool damaged = false;
    for (const QString& line : output.split(u'\n')) {
        if (line.contains(QStringLiteral("-> wl_surface@")) && line.contains(QStringLiteral(".attach(")))
            attached = true;
        else if (line.contains(QStringLiteral("-> wl_surface@")) && line.contains(QStringLiteral(".damage")))
            damaged = true;
        else if (line.contains(QStringLiteral("-> wl_surface@")) &&
                 line.contains(QStringLiteral(".commit()"))) {
            if (attached) {
                ++commits;
                undamaged += damaged ? 0 : 1;
            }
            attached = damaged = false;
        }
    }
    EXPECT_GE(commits, 20);
    EXPECT_EQ(undamaged, 0) << "of " << commits << " frames";
}
