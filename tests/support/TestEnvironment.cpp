#include "TestEnvironment.h"

#include "AppPaths.h"
#include "CredentialVault.h"
#include "LimitedConsoleOutput.h"
#include "LoggerSetup.h"
#include "Registry.h"
#include "ToolsStorage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {
// A protected store that never answers, as on a machine without one.
class AbsentVault : public CredentialVault {
public:
    AbsentVault()
        : CredentialVault(QStringLiteral("test")) {}
    QCoro::Task<ReadResult> read(QString) override {
        co_return ReadResult{Status::noStore, {}, QStringLiteral("no store")};
    }
    QCoro::Task<QString> write(QString, QString) override { co_return QStringLiteral("no store"); }
    QCoro::Task<QString> remove(QString) override { co_return QStringLiteral("no store"); }
};
} // namespace

void ServiceTest::SetUp() {
    di.reset();
    m_dataDir = std::make_unique<QTemporaryDir>();
    qputenv("GS_DATA_DIR", m_dataDir->path().toUtf8());
    LoggerSetup::Options options;
    options.console = qEnvironmentVariableIsSet("GS_TEST_LOG_CONSOLE");
    LoggerSetup::registerLogger(std::move(options));
}

void ServiceTest::TearDown() {
    di.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("GS_DATA_DIR");
    m_dataDir.reset();
}

QStringList ServiceTest::logLines() {
    QStringList lines;
    for (const auto& item : di.get<LimitedConsoleOutput>().getCash())
        lines.push_back(item.joinedLines());
    return lines;
}

bool ServiceTest::logContains(const QString& text) {
    for (const QString& line : logLines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void ServiceTest::setUpStorage(std::shared_ptr<CredentialVault> vault) {
    if (!vault)
        vault = std::make_shared<AbsentVault>();
    di.registerLazySingleton<ToolsStorage>(
        [vault] { return std::make_shared<ToolsStorage>(AppPaths::settingsStoreFile(), vault); });
    await(di.get<ToolsStorage>().init());
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    QDeadlineTimer timer(deadline);
    while (!done()) {
        if (timer.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
