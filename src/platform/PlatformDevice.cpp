#include "PlatformDevice.h"

#include <QSysInfo>
#include <QWindow>

bool PlatformDevice::lockLandscape() {
    // A desktop display has a fixed orientation; the window manager decides it.
    return false;
}

bool PlatformDevice::setStatusBarDark() {
    // A borderless full-screen window covers the task bar, so there is no status bar to style.
    return false;
}

bool PlatformDevice::hapticFeedback() {
    return false;
}

QString PlatformDevice::osName() {
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    return QSysInfo::productType();
#endif
}

QString PlatformDevice::hostName() {
    return QSysInfo::machineHostName();
}

void PlatformDevice::present(QWindow* window, int width, int height) {
    if (width > 0 && height > 0) {
        window->resize(width, height);
        window->show();
        return;
    }
    window->setFlag(Qt::FramelessWindowHint, true);
    window->showFullScreen();
}
