#pragma once

// Device set-up at start: landscape only and a dark status bar, where the platform has them.
class ToolsDevice {
public:
    void lockScreenLandscape();
    void setStatusBarDark();
    void hapticFeedback();
};
