#pragma once

#include <chrono>

// Every period of the terminal link in one place, so that tests can run them in milliseconds.
// A registry singleton; start-up registers the product values.
struct LinkTimings {
    using ms = std::chrono::milliseconds;
    ms subscribePollInterval{1000};
    ms subscribeDeadline{60000};
    ms pingPollInterval{1000};
    ms pingDeadline{10000};
    ms subscriptionTimerPeriod{60000};
    ms healthSummaryPeriod{30 * 60 * 1000};
    ms amqpConsumePause{2000};
    // How long messages are handled at a stretch before the event loop may draw a frame.
    ms amqpInboxSlice{8};
    ms reorderWindow{10000};
    ms futureTolerance{300000};

    static LinkTimings& current();
};
