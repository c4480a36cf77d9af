/*
 * Chains turns through futures: each enter installs its own unfinished future as the tail and
 * awaits the previous one; releasing the ticket finishes it.
 */
#include "SerialQueue.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

QCoro::Task<SerialQueue::Ticket> SerialQueue::enter() {
    auto turn = std::make_shared<QPromise<void>>();
    turn->start();
    const QFuture<void> previous = std::exchange(m_tail, turn->future());
    if (previous.isValid() && !previous.isFinished())
        co_await previous;
    co_return Ticket(nullptr, [turn](void*) { turn->finish(); });
}
