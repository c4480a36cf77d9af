/*
 * Routes errors that escaped their callers to one place: handle logs the description and stack,
 * then calls the installed reporter. launchGuarded runs a task inside a self-owning coroutine
 * whose unhandled_exception feeds handle. The reporter lives in a function-local static, so it
 * exists on first use.
 */
#include "UnhandledErrors.h"

#include "Log.h"

#include <coroutine>

namespace {
UnhandledErrors::Reporter& reporter() {
    static UnhandledErrors::Reporter instance;
    return instance;
}

// A coroutine that starts at once, owns itself and hands what escapes it to UnhandledErrors.
struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Neither suspend point waits, so the coroutine frame frees itself when the task finishes
        // and no caller has to hold a handle.
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { UnhandledErrors::handle(std::current_exception()); }
    };
};

Detached runDetached(QCoro::Task<void> task) {
    co_await std::move(task);
}
} // namespace

void UnhandledErrors::setReporter(Reporter value) {
    reporter() = std::move(value);
}

QString UnhandledErrors::describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void UnhandledErrors::handle(std::exception_ptr error) {
    handle(describe(error));
}

void UnhandledErrors::handle(const QString& error, const QString& stack) {
    thread_local bool handling = false;
    if (handling)
        return; // an error while handling an error must not loop
    handling = true;
    // Exceptions from logging or from the reporter are swallowed, so handle never throws and the
    // flag is always reset afterwards.
    try {
        logMessage(LogLevel::error, QStringLiteral("Unhandled error: ") + error + QLatin1Char('\n') + stack);
        if (reporter())
            reporter()(error, stack);
    } catch (...) {
    }
    handling = false;
}

void launchGuarded(QCoro::Task<void> task) {
    runDetached(std::move(task));
}
