/*
 * Turns log events into one text line each: print joins the timestamp, the level label, the
 * message and, when present, the error text. timestamp formats the whole second as local date and
 * time once per thread and caches it, then appends milliseconds and, only when they are non-zero,
 * microseconds.
 */
#include "SupportPrinter.h"

#include <QDateTime>
#include <optional>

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
    // Reached only when level holds a value outside the enumerators; the label is then empty.
    return QString();
}

QString SupportPrinter::timestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Every sub-second digit comes from this one microsecond value, and floor rounds down, so
    // times before the epoch still give remainders between 0 and 999.
    const auto sinceEpoch = floor<microseconds>(time.time_since_epoch());
    const auto second = floor<seconds>(sinceEpoch);
    const auto millis = floor<milliseconds>(sinceEpoch);
    // Lines come many a second: the local date and time to the second is written once a second
    // (per thread), as one second of UTC is one local time.
    thread_local std::optional<seconds> lastSecond;
    thread_local QString lastSecondText;
    // An empty optional never equals a second, so the first call on each thread always formats.
    if (second != lastSecond) {
        lastSecond = second;
        lastSecondText =
            QDateTime::fromSecsSinceEpoch(second.count()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    QString text;
    // Room for the dot plus up to six digits.
    text.reserve(lastSecondText.size() + 7);
    text += lastSecondText;
    text += QLatin1Char('.');
    const auto appendThreeDigits = [&text](int value) {
        text += QLatin1Char(char('0' + value / 100));
        text += QLatin1Char(char('0' + value / 10 % 10));
        text += QLatin1Char(char('0' + value % 10));
    };
    // Example: 12.345678 s past the epoch gives 345 here and 678 below, so the text ends
    // ".345678"; at 12.345000 it ends ".345".
    appendThreeDigits(int((millis - second).count()));
    // Zero microseconds are dropped, so lines differ in timestamp length.
    if (const int micros = int((sinceEpoch - millis).count()); micros != 0)
        appendThreeDigits(micros);
    return text;
}

QString SupportPrinter::print(const LogEvent& event) {
    QString line = timestamp(event.time);
    line += QLatin1Char(' ');
    line += label(event.level);
    line += QLatin1Char(' ');
    line += event.message;
    // The error part is set off by two spaces and "ERROR:".
    if (event.error)
        line += QStringLiteral("  ERROR: ") + *event.error;
    return line;
}
