#pragma once

#include "ApiTest.h"
#include "LinkTimings.h"

#include <memory>

// The API fixture with the terminal link's services registered as start-up registers them, on the
// timings a test gives, and the screen's own terminal id made.
class LinkTest : public ApiTest {
protected:
    void registerLink(std::shared_ptr<LinkTimings> timings);
    // Pairs the screen with the till "pos-1" of the plug-in.
    void pair();
};
