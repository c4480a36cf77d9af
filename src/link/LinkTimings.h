#pragma once

#include <chrono>
#include <vector>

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
    int amqpConnectionAttempts = 5;
    ms amqpAttemptPause{1500};
    ms amqpConnectTimeout{5000};
    // The handshake and each request of the client.
    ms amqpRpcTimeout{10000};
    // Two periods without a frame from the broker and the connection counts as lost.
    int amqpHeartbeatSeconds = 5;
    // Beyond the longest a start can take before it is given up.
    ms amqpStartMargin{10000};
    // The waits between recoveries that leave nothing consuming; the last one repeats.
    std::vector<ms> recoveryBackOff{ms(1000), ms(2000), ms(4000), ms(8000), ms(16000), ms(30000)};
    // Meanwhile, how often a broker that could not be reached is asked whether it answers again.
    ms recoveryProbePeriod{2000};
    // How long messages are handled at a stretch before the event loop may draw a frame.
    ms amqpInboxSlice{8};
    ms reorderWindow{10000};
    ms futureTolerance{300000};

    static LinkTimings& current();
};
