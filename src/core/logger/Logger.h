#pragma once

#include "LogOutput.h"

#include <memory>
#include <mutex>
#include <vector>

class LimitedConsoleOutput;
class LimitedFileOutput;

// Turns each logging call into one printed line and hands it to the outputs in order: the console
// (stderr), the ring, the file when it is on, then the additional outputs such as log shipping.
class Logger {
public:
    Logger(std::shared_ptr<LimitedConsoleOutput> ring, std::shared_ptr<LimitedFileOutput> file,
           std::vector<std::shared_ptr<LogOutput>> additional, bool console);

    // Longer messages and errors are cut to this many characters, with a marker saying how many
    // were dropped: one huge line must not fill the ring, the file or a log shipment.
    static constexpr qsizetype maxLineLength = 8000;
    // The text as it is logged: whole, or cut to `maxLineLength` with the marker.
    static QString bounded(const QString& text);
    // `bounded(head + tail)` for a UTF-8 tail (a message body, tens of kilobytes), decoding only as
    // much of it as the line keeps.
    static QString bounded(const QString& head, QByteArrayView utf8Tail);

    void log(LogLevel level, const QString& message, std::optional<QString> error = std::nullopt);
    // The line "{head}{tail}", bounded as above.
    void log(LogLevel level, const QString& head, QByteArrayView utf8Tail);
    // Prints a line again into the ring and the file only; used when the logger is rebuilt, so that
    // the additional outputs do not receive the history twice.
    void replay(const QString& text);

    const std::shared_ptr<LimitedConsoleOutput>& ring() const { return m_ring; }
    const std::shared_ptr<LimitedFileOutput>& file() const { return m_file; }
    const std::vector<std::shared_ptr<LogOutput>>& additional() const { return m_additional; }
    bool console() const { return m_console; }

private:
    void deliver(LogOutput& output, const OutputEvent& event);
    void print(LogEvent event);

    std::shared_ptr<LimitedConsoleOutput> m_ring;
    std::shared_ptr<LimitedFileOutput> m_file;
    std::vector<std::shared_ptr<LogOutput>> m_additional;
    bool m_console;
    std::recursive_mutex m_mutex;
};
