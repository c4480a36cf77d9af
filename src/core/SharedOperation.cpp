/*
 * Lets concurrent callers share one run of work: a caller arriving during a run waits for
 * finished, then gets that run's error.
 */
#include "SharedOperation.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

QCoro::Task<void> SharedOperation::run(Work work) {
    if (m_running) {
        // If the object is destroyed while waiting, the waiter returns without error.
        QPointer<SharedOperation> self(this);
        co_await qCoro(this, &SharedOperation::finished);
        if (self && self->m_lastError)
            std::rethrow_exception(self->m_lastError);
        co_return;
    }
    m_running = true;
    std::exception_ptr error;
    try {
        co_await work();
    } catch (...) {
        error = std::current_exception();
    }
    m_lastError = error;
    m_running = false;
    Q_EMIT finished();
    if (error)
        std::rethrow_exception(error);
}
