#pragma once

// Base of the events carried by ToolsEventBus; delivery is by exact runtime type.
class Event {
public:
    virtual ~Event() = default;
};
