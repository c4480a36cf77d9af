/*
 * Each call formats its message and forwards it to the Logger in the registry, or prints it
 * bounded to stderr when no Logger is registered. The log functions prefix "[Class.method] " taken
 * from the caller's source location. TaggedLogger and logMessage pass their text on without a
 * caller name.
 */
#include "Log.h"

#include "CallerName.h"
#include "Logger.h"
#include "Registry.h"

#include <cstdio>

void logMessage(LogLevel level, const QString& message, std::optional<QString> error) {
    if (!di.isRegistered<Logger>()) {
        // Before the logger is set up (or after it is gone) a line still reaches the console.
        std::fprintf(stderr, "%s\n", Logger::bounded(message).toUtf8().constData());
        return;
    }
    di.get<Logger>().log(level, message, std::move(error));
}

namespace {
QString withCaller(const QString& message, const std::source_location& caller) {
    // A call from Foo::run with the message "started" gives "[Foo.run] started".
    return QLatin1Char('[') + callerName(caller.function_name()) + QStringLiteral("] ") + message;
}
} // namespace

void logT(const QString& message, std::source_location caller) {
    logMessage(LogLevel::trace, withCaller(message, caller));
}

void logD(const QString& message, std::source_location caller) {
    logMessage(LogLevel::debug, withCaller(message, caller));
}

void logD(const QString& message, QByteArrayView utf8Tail, std::source_location caller) {
    const QString head = withCaller(message, caller);
    // This is the same fallback as logMessage, but built from the head and the raw tail, so only
    // the kept part of the tail is decoded.
    if (!di.isRegistered<Logger>()) {
        std::fprintf(stderr, "%s\n", Logger::bounded(head, utf8Tail).toUtf8().constData());
        return;
    }
    di.get<Logger>().log(LogLevel::debug, head, utf8Tail);
}

void logI(const QString& message, std::source_location caller) {
    logMessage(LogLevel::info, withCaller(message, caller));
}

void logE(const QString& message, std::source_location caller) {
    logMessage(LogLevel::error, withCaller(message, caller));
}

void logE(const QString& message, const QString& error, std::source_location caller) {
    logMessage(LogLevel::error, withCaller(message, caller), error);
}

void logE(const QString& message, const std::exception& error, std::source_location caller) {
    // Only what() of the exception is kept, as the error text beside the message.
    logMessage(LogLevel::error, withCaller(message, caller), QString::fromUtf8(error.what()));
}

void TaggedLogger::info(const QString& tag, const QString& message) {
    logMessage(LogLevel::info, tag + QLatin1Char(' ') + message);
}

void TaggedLogger::error(const QString& tag, const QString& message) {
    logMessage(LogLevel::error, tag + QLatin1Char(' ') + message);
}
