/*
 * Builds the logger and its outputs as lazy registry singletons and can rebuild them to switch the
 * log file on or off. The Logger factory pulls the ring and, when enabled, the file output from
 * the registry, so all of them are created on first use.
 */
#include "LoggerSetup.h"

#include "AppPaths.h"
#include "LimitedConsoleOutput.h"
#include "Logger.h"
#include "Registry.h"

#include <QCoro/QCoroTimer>

QString LoggerSetup::logFilePath() {
    return AppPaths::documentsDir() + QStringLiteral("/app_logs.txt");
}

bool LoggerSetup::isFileOn() {
    return di.isRegistered<LimitedFileOutput>();
}

void LoggerSetup::registerLogger(Options options) {
    // Existing registrations are dropped first, so registerLogger can be called again to replace
    // the whole set.
    di.unregister<Logger>();
    di.unregister<LimitedFileOutput>();
    di.unregister<LimitedConsoleOutput>();

    di.registerLazySingleton<LimitedConsoleOutput>(
        [] { return std::make_shared<LimitedConsoleOutput>(1000, 0.1); });
    if (options.saveToFile) {
        const auto limits = options.fileLimits.value_or(LimitedFileOutput::Limits{});
        di.registerLazySingleton<LimitedFileOutput>(
            [limits] { return std::make_shared<LimitedFileOutput>(logFilePath(), limits); });
    }
    di.registerLazySingleton<Logger>([options = std::move(options)] {
        auto file = options.saveToFile ? di.getShared<LimitedFileOutput>() : nullptr;
        return std::make_shared<Logger>(di.getShared<LimitedConsoleOutput>(), std::move(file),
                                        options.additional, options.console);
    });
}

QCoro::Task<void> LoggerSetup::updateLogger(bool saveToFile, std::chrono::milliseconds replayPause) {
    if (saveToFile == isFileOn())
        co_return;
    auto& current = di.get<Logger>();
    QStringList history;
    // The history is copied before re-registering, because the new Logger is built with a fresh
    // ring.
    for (const auto& item : current.ring()->getCash())
        history.push_back(item.joinedLines());

    Options options;
    options.saveToFile = saveToFile;
    if (current.file())
        options.fileLimits = current.file()->limits();
    options.additional = current.additional();
    options.console = current.console();
    registerLogger(std::move(options));

    for (const QString& text : history) {
        // The registry is checked on each step because the logger may be re-registered or removed
        // while this coroutine sleeps.
        if (!di.isRegistered<Logger>())
            co_return;
        di.get<Logger>().replay(text);
        co_await QCoro::sleepFor(replayPause);
    }
}
