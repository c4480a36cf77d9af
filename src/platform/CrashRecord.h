#pragma once

#include <QString>
#include <optional>

// What a native crash leaves behind: on SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL the handler
// writes the signal, the time and a backtrace into a file (mode 0600) with async-signal-safe calls
// only, then the process ends as the signal would. The next start reports and deletes the record.
class CrashRecord {
public:
    // Installs the handlers; the record will go to `path`. Once, early in `main`.
    static void install(const QString& path);
    // Gives the calling thread its own alternate signal stack, so that a stack overflow there is
    // recorded too (the handler runs on that stack). Once at the start of every thread the program
    // starts; again on the same thread it does nothing.
    static void prepareThread();
    // The record a crashed run left at `path`, if any.
    static std::optional<QString> read(const QString& path);
};
