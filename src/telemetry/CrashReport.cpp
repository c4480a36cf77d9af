/*
 * Reads the record a crashed run left and logs it. Its first line becomes the error text, the
 * lines after "backtrace" become the stack trace, and the second line's number becomes a
 * crashed_at tag. The report is then sent and the file deleted.
 */
#include "CrashReport.h"

#include "CrashRecord.h"
#include "ErrorReporter.h"
#include "Log.h"

#include <QDateTime>
#include <QFile>

bool CrashReport::reportPrevious(const QString& path) {
    const auto record = CrashRecord::read(path);
    if (!record)
        return false;
    logE(QStringLiteral("The last run crashed"), *record);
    // "signal 11 SIGSEGV", "time …", "backtrace", then one frame a line.
    const QStringList lines = record->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ErrorReport report;
    report.level = QStringLiteral("fatal");
    report.errorType = QStringLiteral("NativeCrash");
    // An empty record falls back to the text "crash".
    report.errorText = lines.value(0, QStringLiteral("crash"));
    const qsizetype frames = lines.indexOf(QStringLiteral("backtrace"));
    if (frames >= 0)
        report.stackTrace = lines.mid(frames + 1).join(QLatin1Char('\n'));
    // section(' ', 1) keeps what follows the first space, so "time 1714557600" gives 1714557600. A
    // missing or non-numeric value gives 0.
    const qint64 crashedAt = lines.value(1).section(QLatin1Char(' '), 1).toLongLong();
    report.tags = {{QStringLiteral("crashed_at"),
                    QDateTime::fromSecsSinceEpoch(crashedAt, Qt::UTC).toString(Qt::ISODate)}};
    ErrorReporter::report(report);
    // A record that cannot be deleted stays and is read again by the next call, yet true is still
    // returned.
    if (!QFile::remove(path))
        logE(QStringLiteral("The crash record %1 could not be deleted").arg(path));
    return true;
}
