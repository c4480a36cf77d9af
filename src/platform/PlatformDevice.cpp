#include "PlatformDevice.h"

#include <QScreen>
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

void PlatformDevice::showFullScreen(QWindow* window, QScreen* screen) {
    // A window manager asked for full screen puts the window on the monitor it is on; a display
    // without one (the usual kiosk: an X server and this program) leaves it where and as large as
    // it is. So the window takes the screen's place and size first.
    if (window->isVisible() && window->screen() != screen)
        window->showNormal(); // a full-screen window keeps its monitor until it leaves that state
    window->setFlag(Qt::FramelessWindowHint, true);
    window->setScreen(screen);
    window->setGeometry(screen->geometry());
    window->showFullScreen();
}

void PlatformDevice::showWindowed(QWindow* window, QSize size) {
    window->resize(size);
    window->show();
}
