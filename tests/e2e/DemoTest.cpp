// The one-command demo run to its end without a display: it plays the shift once, leaves a
// screenshot of every stage, and nothing it started is left running.
#include "ProductProcess.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <iostream>

using namespace std::chrono_literals;

TEST(Demo, PlaysTheShiftOnceWithoutADisplayAndStopsEverythingItStarted) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The broker runs under its own account and must reach its folder inside.
    QFile::setPermissions(work.path(), QFile::permissions(work.path()) | QFile::ExeGroup | QFile::ExeOther);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("GS_DEMO_DIR"), work.path());
    environment.insert(QStringLiteral("GS_BIN_DIR"), buildPath(QStringLiteral("bin")));
    ProductProcess demo(QStringLiteral("demo"));
    demo.start(sourcePath(QStringLiteral("scripts/demo.sh")), {}, environment);
    const auto done =
        demo.waitFor(QRegularExpression(QStringLiteral("^demo: played the lunch shift once")), 0, 280s);
    ASSERT_TRUE(done) << demo.tail(60).toStdString();
    waitUntil([&] { return !demo.isRunning(); }, 30s);
    ASSERT_FALSE(demo.isRunning());

    const QStringList shots =
        QDir(work.filePath(QStringLiteral("stages"))).entryList({QStringLiteral("*.png")});
    EXPECT_EQ(shots.size(), 11) << shots.join(u' ').toStdString();
    for (const QString& name : shots + QStringList{QStringLiteral("../screenshot.png")}) {
        QFile file(work.filePath(QStringLiteral("stages/") + name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(file.read(8).startsWith("\x89PNG")) << name.toStdString();
    }

    // Every process it reported is gone, and so is its broker.
    const QRegularExpression started(QStringLiteral(R"(^demo: started ([\w-]+)\[(\d+)\])"));
    int processes = 0;
    for (const QString& line : demo.lines()) {
        const auto match = started.match(line);
        if (!match.hasMatch())
            continue;
        ++processes;
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + match.captured(2)))
            << match.captured(1).toStdString() << " is still running";
    }
    EXPECT_EQ(processes, 3); // pos-sim, Xvfb, guest-screen
    const auto broker =
        demo.waitFor(QRegularExpression(QStringLiteral(R"(^demo: broker on port (\d+))")), 0, 0s);
    ASSERT_TRUE(broker);
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(broker->captured(1).toInt()));
    EXPECT_FALSE(socket.waitForConnected(2000)) << "the demo's broker still listens";
}
