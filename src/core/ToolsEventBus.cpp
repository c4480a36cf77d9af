#include "ToolsEventBus.h"

#include <algorithm>

void EventBusSubscriber::unsubscribe() {
    m_bus.unsubscribe(this);
}

void ToolsEventBus::post(const Event& event) {
    const std::type_index type = typeid(event);
    const auto snapshot = m_subscribers;
    for (const auto& subscriber : snapshot) {
        if (subscriber->type() == type)
            subscriber->call(event);
    }
}

void ToolsEventBus::unsubscribe(const std::shared_ptr<EventBusSubscriber>& subscriber) {
    unsubscribe(subscriber.get());
}

void ToolsEventBus::unsubscribe(const EventBusSubscriber* subscriber) {
    auto it = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                           [subscriber](const auto& candidate) { return candidate.get() == subscriber; });
    if (it != m_subscribers.end())
        m_subscribers.erase(it);
}
