#include "Logger.h"

#include "LimitedConsoleOutput.h"
#include "LimitedFileOutput.h"
#include "SupportPrinter.h"

#include <cstdio>
#include <exception>

Logger::Logger(std::shared_ptr<LimitedConsoleOutput> ring, std::shared_ptr<LimitedFileOutput> file,
               std::vector<std::shared_ptr<LogOutput>> additional, bool console)
    : m_ring(std::move(ring))
    , m_file(std::move(file))
    , m_additional(std::move(additional))
    , m_console(console) {}

void Logger::deliver(LogOutput& output, const OutputEvent& event) {
    // A failing output must not take the others down, nor be logged through itself.
    try {
        output.output(event);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "log output failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "log output failed\n");
    }
}

namespace {
// What follows a line of `length` characters cut to the longest a line may be.
QString cutMarker(qsizetype length) {
    return QStringLiteral("… [%1 more characters cut]").arg(length - Logger::maxLineLength);
}
} // namespace

QString Logger::bounded(const QString& text) {
    if (text.size() <= maxLineLength)
        return text;
    return text.left(maxLineLength) + cutMarker(text.size());
}

QString Logger::bounded(const QString& head, QByteArrayView utf8Tail) {
    const qsizetype room = maxLineLength - head.size();
    // A tail of no more bytes than the room has no more characters either.
    if (room <= 0 || utf8Tail.size() <= room)
        return bounded(head + QString::fromUtf8(utf8Tail));
    // UTF-16 units of the tail, counted from its UTF-8 lead bytes (four-byte sequences make a pair),
    // and where the first character beyond the room begins.
    qsizetype units = 0;
    qsizetype end = -1;
    for (qsizetype i = 0; i < utf8Tail.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8Tail[i]);
        if ((byte & 0xC0) == 0x80)
            continue;
        if (units >= room && end < 0)
            end = i;
        units += byte >= 0xF0 ? 2 : 1;
    }
    if (end < 0)
        return head + QString::fromUtf8(utf8Tail);
    return head + QString::fromUtf8(utf8Tail.first(end)).left(room) + cutMarker(head.size() + units);
}

void Logger::log(LogLevel level, const QString& message, std::optional<QString> error) {
    if (error)
        error = bounded(*error);
    print(LogEvent{level, bounded(message), std::move(error), std::chrono::system_clock::now()});
}

void Logger::log(LogLevel level, const QString& head, QByteArrayView utf8Tail) {
    print(LogEvent{level, bounded(head, utf8Tail), std::nullopt, std::chrono::system_clock::now()});
}

void Logger::print(LogEvent origin) {
    OutputEvent event{std::move(origin), {}};
    event.lines.push_back(SupportPrinter::print(event.origin));
    std::lock_guard lock(m_mutex);
    if (m_console) {
        const QByteArray bytes = event.lines.front().toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
    deliver(*m_ring, event);
    if (m_file)
        deliver(*m_file, event);
    for (const auto& output : m_additional)
        deliver(*output, event);
}

void Logger::replay(const QString& text) {
    OutputEvent event{LogEvent{LogLevel::info, bounded(text), std::nullopt, std::chrono::system_clock::now()},
                      {}};
    event.lines.push_back(SupportPrinter::print(event.origin));
    std::lock_guard lock(m_mutex);
    deliver(*m_ring, event);
    if (m_file)
        deliver(*m_file, event);
}
