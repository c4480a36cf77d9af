#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <memory>

// Lets asynchronous work take turns in arrival order: `enter` completes once every earlier turn
// has ended; a turn ends when its returned ticket is released.
class SerialQueue {
public:
    using Ticket = std::shared_ptr<void>;

    QCoro::Task<Ticket> enter();

private:
    QFuture<void> m_tail;
};
