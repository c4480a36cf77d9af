#pragma once

#include "Event.h"

// The design mock-up overlay changed: switched on or off, or its image started or finished loading.
class EventFigmaUpdate : public Event {};
