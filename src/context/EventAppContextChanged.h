#pragma once

#include "Event.h"

// The current app context was set; views rebuild from ServiceAppContext.
class EventAppContextChanged : public Event {};
