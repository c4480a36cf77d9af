#pragma once

#include <chrono>

// Periods of the views, held in the registry so that tests run them in milliseconds.
struct UiTimings {
    // One step of an alert's auto-tap countdown.
    std::chrono::milliseconds alertTick{1000};
    // How long the staff controls stay visible after a double tap.
    std::chrono::milliseconds staffControlsHide{5000};
    // How long a carousel page stays before the carousel turns, and how long the turn takes.
    std::chrono::milliseconds carouselPeriod{6000};
    std::chrono::milliseconds carouselTurn{500};
};
