/*
 * Forwards device set-up to the platform layer and logs when the platform has no landscape lock or
 * no status bar.
 */
#include "ToolsDevice.h"

#include "Log.h"
#include "PlatformDevice.h"

void ToolsDevice::lockScreenLandscape() {
    if (!PlatformDevice::lockLandscape())
        logT(QStringLiteral("orientation is fixed by the display on this platform"));
}

void ToolsDevice::setStatusBarDark() {
    if (!PlatformDevice::setStatusBarDark())
        logT(QStringLiteral("no status bar on this platform"));
}

void ToolsDevice::hapticFeedback() {
    PlatformDevice::hapticFeedback();
}
