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
    if (sinceEpoch < 0) {
        QString text =
            QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (micros != 0)
            text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
        return text;
    }
    // Lines come many a second: the local date and time to the second is written once a second
    // (per thread), as one second of UTC is one local time.
    thread_local qint64 lastSecond = -1;
    thread_local QString lastSecondText;
    if (const qint64 second = millis / 1000; second != lastSecond) {
        lastSecond = second;
        lastSecondText =
            QDateTime::fromSecsSinceEpoch(second).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    QString text;
    text.reserve(lastSecondText.size() + 7);
    text += lastSecondText;
    text += QLatin1Char('.');
    const auto appendThreeDigits = [&text](int value) {
        text += QLatin1Char(char('0' + value / 100));
        text += QLatin1Char(char('0' + value / 10 % 10));
        text += QLatin1Char(char('0' + value % 10));
    };
    appendThreeDigits(int(millis % 1000));
    if (micros != 0)
        appendThreeDigits(micros);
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
