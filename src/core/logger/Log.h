#pragma once

#include "LogEvent.h"

#include <QString>
#include <exception>
#include <source_location>

// Logging calls: the message becomes "[{caller}] {message}", the caller read as "Class.method".
void logT(const QString& message, std::source_location caller = std::source_location::current());
void logD(const QString& message, std::source_location caller = std::source_location::current());
// "{message}{tail}" for a long UTF-8 tail (a message body): only what the bounded line keeps of it
// is decoded.
void logD(const QString& message, QByteArrayView utf8Tail,
          std::source_location caller = std::source_location::current());
void logI(const QString& message, std::source_location caller = std::source_location::current());
void logE(const QString& message, std::source_location caller = std::source_location::current());
void logE(const QString& message, const QString& error,
          std::source_location caller = std::source_location::current());
void logE(const QString& message, const std::exception& error,
          std::source_location caller = std::source_location::current());

// Lines with a tag in place of the caller's name: "{tag} {message}".
class TaggedLogger {
public:
    static void info(const QString& tag, const QString& message);
    static void error(const QString& tag, const QString& message);
};

// A finished message, written unchanged.
void logMessage(LogLevel level, const QString& message, std::optional<QString> error = std::nullopt);
