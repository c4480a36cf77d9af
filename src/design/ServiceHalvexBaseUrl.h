#pragma once

#include "Localization.h"

// The localization the screen runs in. The guest screen has no regional variants: it is always the
// empty default localization, so the design comes from the general configuration alone.
class ServiceHalvexBaseUrl {
public:
    Localization getLocalization() const { return Localization(); }
};
