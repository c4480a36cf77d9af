/*
 * One subscription for ToolsEventBus: the bus it belongs to, the event type it is matched by, and
 * the callback that call runs with the event.
 */
#pragma once

#include "Event.h"

#include <functional>
#include <memory>
#include <typeindex>

class ToolsEventBus;

// One subscription: the event type it listens to and its callback.
class EventBusSubscriber : public std::enable_shared_from_this<EventBusSubscriber> {
public:
    EventBusSubscriber(ToolsEventBus& bus, std::type_index type, std::function<void(const Event&)> callback)
        : m_bus(bus)
        , m_type(type)
        , m_callback(std::move(callback)) {}

    std::type_index type() const { return m_type; }
    void call(const Event& event) const { m_callback(event); }
    void unsubscribe();

private:
    // Held by reference, so the bus must outlive this subscriber.
    ToolsEventBus& m_bus;
    std::type_index m_type;
    std::function<void(const Event&)> m_callback;
};
