#pragma once

#include <QString>

class QScreen;
class QSize;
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
    // Shows the window borderless and full screen on `screen`; a window shown elsewhere moves there.
    static void showFullScreen(QWindow* window, QScreen* screen);
    // A plain window of that size (development).
    static void showWindowed(QWindow* window, QSize size);
};
