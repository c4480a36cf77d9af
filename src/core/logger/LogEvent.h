#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

enum class LogLevel { trace, debug, info, warning, error, fatal };

// One logging call: what was said, at which level, when, and the error attached to it.
struct LogEvent {
    LogLevel level = LogLevel::info;
    QString message;
    std::optional<QString> error;
    std::chrono::system_clock::time_point time = std::chrono::system_clock::now();
};

// An event with the lines the printer made of it.
struct OutputEvent {
    LogEvent origin;
    QStringList lines;

    QString joinedLines() const { return lines.join(QString()); }
};
