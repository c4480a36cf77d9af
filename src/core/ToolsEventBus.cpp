/*
 * Delivers each posted event to subscribers whose stored type equals its runtime type, and removes
 * subscribers by pointer.
 */
#include "ToolsEventBus.h"

#include "Log.h"
#include "UnhandledErrors.h"

#include <algorithm>

void EventBusSubscriber::unsubscribe() {
    m_bus.unsubscribe(this);
}

void ToolsEventBus::post(const Event& event) {
    const std::type_index type = typeid(event);
    // Iterating a copy lets callbacks subscribe or unsubscribe without invalidating this loop; one
    // added now is not called for this event.
    const auto snapshot = m_subscribers;
    for (const auto& subscriber : snapshot) {
        if (subscriber->type() != type)
            continue;
        // Removed by an earlier subscriber of this delivery: its owner may be gone.
        if (std::find(m_subscribers.begin(), m_subscribers.end(), subscriber) == m_subscribers.end())
            continue;
        // One failing subscriber must not cost the others their delivery.
        try {
            subscriber->call(event);
        } catch (...) {
            logE(QStringLiteral("subscriber of %1 failed").arg(QString::fromUtf8(type.name())),
                 UnhandledErrors::describe(std::current_exception()));
        }
    }
}

void ToolsEventBus::unsubscribe(const std::shared_ptr<EventBusSubscriber>& subscriber) {
    unsubscribe(subscriber.get());
}

void ToolsEventBus::unsubscribe(const EventBusSubscriber* subscriber) {
    // Only the first matching entry is removed; a pointer not on the list is ignored.
    auto it = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                           [subscriber](const auto& candidate) { return candidate.get() == subscriber; });
    if (it != m_subscribers.end())
        m_subscribers.erase(it);
}
