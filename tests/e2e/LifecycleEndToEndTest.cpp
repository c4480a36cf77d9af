// A native crash of the real program leaves its record; the next start logs it, sends it to the
// error-reporting service (a stand-in here) as a fatal event, and deletes it.
#include "LoopbackReceiver.h"
#include "ProductProcess.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>

using namespace std::chrono_literals;

TEST(LifecycleEndToEnd, ACrashIsReportedAtTheNextStart) {
    QTemporaryDir work;
    LoopbackReceiver sentry;
    QProcessEnvironment environment = screenEnvironment(QStringLiteral("offscreen"), work.path(),
                                                        QStringLiteral("http://127.0.0.1:9"), QString());
    // The error-reporting address points at the local receiver's port, so whatever the next start
    // sends arrives in sentry.requests() and the test can read it.
    environment.insert(QStringLiteral("GS_ERROR_REPORTING_DSN"),
                       QStringLiteral("http://0123456789abcdef0123456789abcdef@127.0.0.1:%1/42")
                           .arg(QUrl(sentry.baseUrl()).port()));
    const QString program = buildPath(QStringLiteral("bin/guest-screen"));
    const QStringList windowed{QStringLiteral("--windowed"), QStringLiteral("1024x768")};
    // The test checks the same record path twice: it must appear after the kill and be gone after
    // the next start has reported it.
    const QString record = work.path() + QStringLiteral("/screen/crash-record.txt");
    {
        // The crashing run lives in its own scope, so its object is destroyed at the closing
        // brace, before the second run starts on the same folder.
        ProductProcess crashing(QStringLiteral("guest-screen"));
        crashing.start(program, windowed, environment);
        ASSERT_TRUE(crashing.waitFor(pattern(QStringLiteral("first frame")), 0, 60s))
            << crashing.tail().toStdString();
        // The signal is sent from outside only after the first frame is logged.
        ASSERT_EQ(::kill(pid_t(crashing.pid()), SIGSEGV), 0);
        ASSERT_TRUE(waitUntil([&] { return !crashing.isRunning(); }, 10s));
        EXPECT_TRUE(crashing.child().crashed());
        EXPECT_EQ(crashing.child().exitCode(), SIGSEGV);
        ASSERT_TRUE(QFile::exists(record));
    }
    ProductProcess next(QStringLiteral("guest-screen"));
    next.start(program, windowed, environment);
    ASSERT_TRUE(next.waitFor(
        pattern(literal(QStringLiteral("The last run crashed  ERROR: signal 11 SIGSEGV"))), 0, 60s))
        << next.tail().toStdString();
    // Scans every request received so far; waitUntil calls it repeatedly, since the report may
    // arrive after the crash line is logged.
    const auto fatalSent = [&] {
        return std::any_of(sentry.requests().begin(), sentry.requests().end(), [](const auto& request) {
            return request.body.contains("\"level\":\"fatal\"") && request.body.contains("NativeCrash");
        });
    };
    EXPECT_TRUE(waitUntil(fatalSent, 20s)) << sentry.requests().size() << " requests, none fatal";
    // Checked only after the fatal event was seen, so the record should already be deleted by
    // then.
    EXPECT_FALSE(QFile::exists(record));
    next.stop();
}
