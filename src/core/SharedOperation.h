#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <exception>
#include <functional>

// One asynchronous operation shared by concurrent callers: while it runs, later callers wait for
// it instead of starting another, and every caller gets its outcome (its error is rethrown to all).
class SharedOperation : public QObject {
    Q_OBJECT
public:
    using Work = std::function<QCoro::Task<void>()>;

    bool isRunning() const { return m_running; }
    // Runs `work` unless an operation is running; then waits for that one instead.
    QCoro::Task<void> run(Work work);

Q_SIGNALS:
    void finished();

private:
    bool m_running = false;
    std::exception_ptr m_lastError;
};
