/*
 * Turns application-context events into at most one queued callback per event-loop turn: a flag
 * stays set from the first event until the queued call runs.
 */
#include "ContextChangeListener.h"

#include "EventAppContextChanged.h"
#include "Registry.h"
#include "ToolsEventBus.h"

ContextChangeListener::ContextChangeListener(std::function<void()> onChanged, QObject* parent)
    : QObject(parent)
    , m_onChanged(std::move(onChanged)) {
    m_subscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
        [this](const EventAppContextChanged&) { schedule(); });
}

ContextChangeListener::~ContextChangeListener() {
    m_subscription->unsubscribe();
}

void ContextChangeListener::schedule() {
    // A call already queued covers this event too.
    if (std::exchange(m_scheduled, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the callback, so a context arriving during it queues a new call.
            m_scheduled = false;
            m_onChanged();
        },
        Qt::QueuedConnection);
}
