#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <exception>
#include <functional>

// Errors that escaped their caller: logged as "Unhandled error: {error}\n{stack}", handed to the
// error reporter when one is installed, and never allowed to end the process.
class UnhandledErrors {
public:
    using Reporter = std::function<void(const QString& error, const QString& stack)>;

    static void handle(const QString& error, const QString& stack = QString());
    static void handle(std::exception_ptr error);
    static void setReporter(Reporter reporter);
    static QString describe(std::exception_ptr error);
};

// Runs a task without awaiting it; an error escaping it goes to UnhandledErrors.
void launchGuarded(QCoro::Task<void> task);
