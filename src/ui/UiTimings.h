#pragma once

#include <chrono>

// Periods of the views, held in the registry so that tests run them in milliseconds.
struct UiTimings {
    // One step of an alert's auto-tap countdown.
    std::chrono::milliseconds alertTick{1000};
    // How long the staff controls stay visible after a double tap.
    std::chrono::milliseconds staffControlsHide{5000};
};
