#include "SupportPrinter.h"

#include <QDateTime>

QString SupportPrinter::label(LogLevel level) {
    switch (level) {
    case LogLevel::trace:
        return QStringLiteral("[T]");
    case LogLevel::debug:
        return QStringLiteral("[D]");
    case LogLevel::info:
        return QStringLiteral("[I]");
    case LogLevel::warning:
        return QStringLiteral("[W]");
    case LogLevel::error:
        return QStringLiteral("[E]");
    case LogLevel::fatal:
        return QStringLiteral("[FATAL]");
    }
    return QString();
}

QString SupportPrinter::timestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(time.time_since_epoch()).count();
    const qint64 millis = sinceEpoch / 1000;
    const int micros = int(sinceEpoch % 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

QString SupportPrinter::print(const LogEvent& event) {
    QString line = timestamp(event.time);
    line += QLatin1Char(' ');
    line += label(event.level);
    line += QLatin1Char(' ');
    line += event.message;
    if (event.error)
        line += QStringLiteral("  ERROR: ") + *event.error;
    return line;
}
