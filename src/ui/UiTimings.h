#pragma once

#include <chrono>

class DeploymentSettings;

// Periods of the views, held in the registry so that tests run them in milliseconds.
struct UiTimings {
    // One step of an alert's auto-tap countdown.
    std::chrono::milliseconds alertTick{1000};
    // How long the staff controls stay visible after a double tap.
    std::chrono::milliseconds staffControlsHide{5000};
    // How long a carousel page stays before the carousel turns, and how long the turn takes.
    std::chrono::milliseconds carouselPeriod{6000};
    std::chrono::milliseconds carouselTurn{500};
    // Staff screens left without a touch or a key for this long close by themselves.
    std::chrono::milliseconds staffScreenTimeout{60000};
    // The settings PIN's first lock-out; each further wrong PIN doubles it, up to the longest.
    std::chrono::milliseconds pinLockout{30000};
    std::chrono::milliseconds pinLockoutLongest{900000};

    // The defaults, with the periods the installation sets; the longest lock-out keeps its ratio.
    static UiTimings from(const DeploymentSettings& settings);
};
