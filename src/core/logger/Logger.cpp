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

QString Logger::bounded(const QString& text) {
    if (text.size() <= maxLineLength)
        return text;
    return text.left(maxLineLength) +
           QStringLiteral("… [%1 more characters cut]").arg(text.size() - maxLineLength);
}

void Logger::log(LogLevel level, const QString& message, std::optional<QString> error) {
    if (error)
        error = bounded(*error);
    OutputEvent event{LogEvent{level, bounded(message), std::move(error), std::chrono::system_clock::now()},
                      {}};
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
