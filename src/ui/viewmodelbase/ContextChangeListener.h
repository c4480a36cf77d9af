#pragma once

#include <QObject>
#include <functional>
#include <memory>

class EventBusSubscriber;

// Calls back from the event loop once after one or more new contexts: however many contexts the
// link applies within one turn of the loop, a view rebuilds once, for the newest of them.
class ContextChangeListener : public QObject {
    Q_OBJECT

public:
    ContextChangeListener(std::function<void()> onChanged, QObject* parent);
    ~ContextChangeListener() override;

private:
    void schedule();

    std::function<void()> m_onChanged;
    std::shared_ptr<EventBusSubscriber> m_subscription;
    bool m_scheduled = false;
};
