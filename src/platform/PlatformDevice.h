#pragma once

#include <QString>

class QWindow;

// Device features that only some platforms have. Each call answers whether the platform did
// anything, so that callers can leave a trace where the desktop has nothing to do.
class PlatformDevice {
public:
    static bool lockLandscape();
    static bool setStatusBarDark();
    static bool hapticFeedback();
    // "windows" on Windows; the running system's name elsewhere.
    static QString osName();
    static QString hostName();
    // Shows the window borderless and full screen, or as a plain window of the given size.
    static void present(QWindow* window, int width = 0, int height = 0);
};
