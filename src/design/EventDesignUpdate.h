#pragma once

#include "Event.h"

// Posted after a forced preset or theme has been applied, or a new build configuration was loaded
// from the diagnostics screen: the open views rebuild with the new design.
class EventDesignUpdate : public Event {};
