/*
 * Tests FrameworkMessages, which handles Qt's own log messages. A recording output captures each
 * log entry and the thread it was written on, and a reporter collects reported errors. A warning
 * from a worker thread is logged on the UI thread and not reported. QML and JavaScript messages
 * and critical messages become "Unhandled error" entries at error level. Those are reported at
 * most reportsPerWindow times per window, and the same text only once per window. Ordinary
 * framework warnings stay plain warnings.
 */
#include "FrameworkMessages.h"

#include "LogOutput.h"
#include "LoggerSetup.h"
#include "TestEnvironment.h"
#include "UnhandledErrors.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {
// Which thread each log event was written on.
class ThreadRecordingOutput : public LogOutput {
public:
    // Guarded by a mutex because logging and the test's lookups may run on different threads.
    void output(const OutputEvent& event) override {
        std::lock_guard lock(mutex);
        events.push_back({event.origin.level, event.origin.message, QThread::currentThread()});
    }
    struct Entry {
        LogLevel level;
        QString message;
        QThread* thread;
    };
    std::vector<Entry> find(const QString& text) {
        std::lock_guard lock(mutex);
        std::vector<Entry> found;
        for (const Entry& entry : events) {
            if (entry.message.contains(text))
                found.push_back(entry);
        }
        return found;
    }
    std::mutex mutex;
    std::vector<Entry> events;
};
} // namespace

class FrameworkMessagesTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        LoggerSetup::Options options;
        options.additional = {output};
        LoggerSetup::registerLogger(std::move(options));
        UnhandledErrors::setReporter(
            [this](const QString& error, const QString&) { reported.push_back(error); });
        // Long enough that the messages of one step fall into one window on a loaded machine too.
        FrameworkMessages::install({.reportWindow = 2000ms, .reportsPerWindow = 2});
    }
    void TearDown() override {
        // The handler and reporter are removed so later tests do not call into this fixture's
        // members after it is gone.
        qInstallMessageHandler(nullptr);
        UnhandledErrors::setReporter({});
        ServiceTest::TearDown();
    }
    std::shared_ptr<ThreadRecordingOutput> output = std::make_shared<ThreadRecordingOutput>();
    QStringList reported;
};

TEST_F(FrameworkMessagesTest, AWorkerThreadsWarningIsLoggedOnTheUiThreadWithoutAReport) {
    std::thread worker([] { qWarning("worker says careful"); });
    worker.join();
    // The test waits because the entry is written on the UI thread after the worker has already
    // finished.
    ASSERT_TRUE(waitUntil([&] { return !output->find(QStringLiteral("worker says careful")).empty(); }));
    const auto entry = output->find(QStringLiteral("worker says careful")).front();
    EXPECT_EQ(entry.thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(entry.level, LogLevel::warning);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(FrameworkMessagesTest, CriticalMessagesAndQmlErrorsAreUnhandledErrorsReportedAFewAtATime) {
    struct Case {
        const char* file;
        const char* category;
        QtMsgType type;
        const char* text;
        bool unhandled;
    };
    const std::vector<Case> cases{
        {"qrc:/qt/qml/GuestScreen/order/WidgetOrder.qml", "default", QtWarningMsg, "TypeError: x is null",
         true},
        {nullptr, "js", QtWarningMsg, "console warning of a view", true},
        {"qquickwindow.cpp", "qt.scenegraph", QtWarningMsg, "harmless framework warning", false},
        {"qnetworkreply.cpp", "default", QtCriticalMsg, "critical failure", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QMessageLogContext context(c.file, 12, nullptr, c.category);
        FrameworkMessages::handle(c.type, context, QString::fromUtf8(c.text));
        const auto lines = output->find(QString::fromUtf8(c.text));
        ASSERT_EQ(lines.size(), 1u);
        // A qrc .qml file, the js category, or a critical message makes an unhandled error. A
        // warning from a framework source file in another category does not.
        EXPECT_EQ(lines.front().message.startsWith(QStringLiteral("Unhandled error: ")), c.unhandled);
        EXPECT_EQ(lines.front().level, c.unhandled ? LogLevel::error : LogLevel::warning);
    }
    // Two reports per window: the third unhandled error is logged only.
    EXPECT_EQ(reported, (QStringList{QStringLiteral("TypeError: x is null"),
                                     QStringLiteral("console warning of a view")}));

    // The same error repeating is reported once per window.
    waitUntil([] { return false; }, 2100ms);
    // The wait just before this line outlasts the 2000 ms window, so a fresh window starts for
    // this part.
    reported.clear();
    const QMessageLogContext context("qrc:/qt/qml/GuestScreen/AppShell.qml", 3, nullptr, "default");
    for (int i = 0; i < 3; ++i)
        FrameworkMessages::handle(QtWarningMsg, context, QStringLiteral("ReferenceError: a is not defined"));
    EXPECT_EQ(reported, QStringList{QStringLiteral("ReferenceError: a is not defined")});
    // Repeats are still logged each time; only the report is limited to one.
    EXPECT_EQ(output->find(QStringLiteral("ReferenceError: a is not defined")).size(), 3u);
}
