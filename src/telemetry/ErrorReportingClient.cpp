/*
 * Wires error reporting before the application runs. A parsable address registers a SentryReporter
 * as the ErrorReporter singleton, and escaped errors are routed to reportUnhandled. appRunner then
 * runs inside a catch-all.
 */
#include "ErrorReportingClient.h"

#include "Log.h"
#include "Registry.h"
#include "SentryReporter.h"
#include "UnhandledErrors.h"

namespace {
void reportUnhandled(const QString& error, const QString& stack) {
    ErrorReport report;
    report.errorType = QStringLiteral("UnhandledError");
    report.errorText = error;
    report.stackTrace = stack;
    report.mechanismType = QStringLiteral("UnhandledErrors");
    ErrorReporter::report(report);
}
} // namespace

QCoro::Task<void> ErrorReportingClient::init(SentryOptions options, std::function<void()> appRunner) {
    if (const auto dsn = SentryDsn::parse(options.dsn)) {
        // options is moved only in this branch; the else branch still reads options.dsn.
        di.registerSingleton<ErrorReporter>(std::make_shared<SentryReporter>(*dsn, std::move(options)));
        logI(QStringLiteral("Отчёты об ошибках включены"));
    } else {
        // The address itself is a secret: only whether it was set is said.
        logI(QStringLiteral("Отчёты об ошибках выключены: адрес %1")
                 .arg(options.dsn.isEmpty() ? QStringLiteral("не задан") : QStringLiteral("неверен")));
    }
    // Set before appRunner, so errors that escape during the run already find a reporter.
    UnhandledErrors::setReporter(reportUnhandled);
    try {
        appRunner();
    } catch (...) {
        // Any exception leaving appRunner is passed on as an exception_ptr.
        UnhandledErrors::handle(std::current_exception());
    }
    co_return;
}
