/*
 * Runs the crash_child program once for each way of crashing and checks the record each run
 * leaves. The child gets the record path first and the way of crashing second, installs the
 * handler, then crashes. The test expects a crash exit by the matching signal and a record that
 * only the owner can read. Its lines must be the signal, the time, a backtrace header, then frames
 * that name the program.
 */
#include "TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// The real handler in a program of its own that crashes on purpose: each crash signal leaves one
// record of the owner only, and the program still ends by that signal.
TEST(CrashRecord, EachCrashSignalLeavesARecordAndStillEndsTheProgram) {
    struct Case {
        const char* how;
        int signal;
        const char* name;
    };
    // Each way of crashing, paired with the signal and the name that the record's first line must
    // show.
    const Case cases[] = {{"unmapped", SIGSEGV, "SIGSEGV"},
                          {"abort", SIGABRT, "SIGABRT"},
                          {"divide", SIGFPE, "SIGFPE"},
                          {"bus", SIGBUS, "SIGBUS"},
                          {"illegal", SIGILL, "SIGILL"}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.how) + QStringLiteral(".txt"));
        // Taken before the child starts, so the recorded time must fall between this value and the
        // time of the check.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QProcess child;
        child.start(buildPath(QStringLiteral("tests/platform/crash_child")),
                    {path, QString::fromLatin1(c.how)});
        ASSERT_TRUE(child.waitForFinished(20000)) << c.how;
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << c.how;
        EXPECT_EQ(child.exitCode(), c.signal) << c.how;

        QFile record(path);
        ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << c.how << ": no record";
        // No group or other permission bit may be set on the record.
        EXPECT_EQ(record.permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions());
        const QStringList lines =
            QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // At least the signal, time and backtrace lines plus one frame.
        ASSERT_GE(lines.size(), 4) << c.how;
        EXPECT_EQ(lines[0], QStringLiteral("signal %1 %2").arg(c.signal).arg(QString::fromLatin1(c.name)));
        // The time is the second word of the second line, counted in seconds since the epoch.
        const qint64 time = lines[1].section(QLatin1Char(' '), 1).toLongLong();
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("time ")) && time >= before &&
                    time <= QDateTime::currentSecsSinceEpoch())
            << lines[1].toStdString();
        EXPECT_EQ(lines[2], QStringLiteral("backtrace"));
        // The frames are joined, so the program's name may appear in any of them; the child keeps
        // crash() out of line for this.
        EXPECT_TRUE(lines.mid(3).join(u'\n').contains(QStringLiteral("crash_child"))) << c.how;
    }
}

// A stack overflow on a thread the program started leaves a record too: the thread has its own
// alternate signal stack for the handler.
TEST(CrashRecord, AStackOverflowOnAPreparedThreadLeavesARecord) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reports a stack overflow itself";
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("thread.txt"));
    QProcess child;
    child.start(buildPath(QStringLiteral("tests/platform/crash_child")),
                {path, QStringLiteral("thread-overflow")});
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // The overflow ends the program with SIGSEGV, which the thread's handler records from its
    // alternate stack.
    EXPECT_EQ(child.exitCode(), SIGSEGV);
    QFile record(path);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << "no record";
    // 11 is SIGSEGV's number on Linux.
    EXPECT_TRUE(record.readAll().startsWith("signal 11 SIGSEGV\n"));
}
