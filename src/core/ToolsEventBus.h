#pragma once

#include "EventBusSubscriber.h"

#include <memory>
#include <vector>

// Synchronous in-process event bus. post() delivers at once, over a snapshot of the subscribers
// in subscription order, to those whose type is exactly the event's runtime type: one subscribed
// during a delivery hears from the next post on, one unsubscribed during a delivery is not called
// afterwards in it.
class ToolsEventBus {
public:
    template <typename T>
    std::shared_ptr<EventBusSubscriber> subscribe(std::function<void(const T&)> callback) {
        static_assert(std::is_base_of_v<Event, T>);
        auto subscriber = std::make_shared<EventBusSubscriber>(
            *this, typeid(T),
            [callback = std::move(callback)](const Event& event) { callback(static_cast<const T&>(event)); });
        m_subscribers.push_back(subscriber);
        return subscriber;
    }

    void post(const Event& event);
    void unsubscribe(const std::shared_ptr<EventBusSubscriber>& subscriber);
    void unsubscribe(const EventBusSubscriber* subscriber);
    std::size_t subscriberCount() const { return m_subscribers.size(); }

private:
    std::vector<std::shared_ptr<EventBusSubscriber>> m_subscribers;
};
