/*
 * Picks the guest display's screen through ScreenChoice and keeps the window full screen on it
 * while screens are added, removed or the primary changes. Every such event queues replace(),
 * which runs choose() again. It then either shows the window again on the new choice or, when the
 * first choice was beside the primary and no screen is left, hides it. choose() records once
 * whether that first choice was the primary, and it moves the geometryChanged connection to the
 * current screen. Until place() gives it a window, replace() only chooses and logs.
 */
#include "ScreenPlacement.h"

#include "Log.h"
#include "PlatformDevice.h"
#include "ScreenChoice.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
// "1:HDMI-1[1920x1080+1920+0]": the index (names can repeat, as on a display of several X screens).
QString describe(qsizetype index, const QScreen& screen) {
    const QRect geometry = screen.geometry();
    // For example "0:eDP-1[1366x768+0+0] primary"; the suffix is empty for every other screen.
    return QStringLiteral("%1:%2[%3x%4+%5+%6]%7")
        .arg(index)
        .arg(screen.name())
        .arg(geometry.width())
        .arg(geometry.height())
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(&screen == QGuiApplication::primaryScreen() ? QStringLiteral(" primary") : QString());
}
} // namespace

ScreenPlacement::ScreenPlacement(QString wanted)
    : m_wanted(std::move(wanted)) {
    // Queued: while a screen is being removed the platform still lists it.
    const auto later = [this] { QTimer::singleShot(0, this, &ScreenPlacement::replace); };
    connect(qApp, &QGuiApplication::screenAdded, this, later);
    // The guest display's own removal hides the window at once, before the platform moves it to the
    // primary.
    connect(qApp, &QGuiApplication::screenRemoved, this, [this, later](QScreen* removed) {
        // Only a window that started beside the primary hides here; one that started on the
        // primary waits for the queued replace to move it.
        if (m_besidePrimary && removed == m_screen)
            hide();
        later();
    });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, later);
}

void ScreenPlacement::place(QWindow* window) {
    // With the window as parent, this object and its screen connections end with the window.
    setParent(window);
    m_window = window;
    // Without an earlier choice nothing is shown here; the next screen event shows the window.
    if (m_screen)
        PlatformDevice::showFullScreen(window, m_screen);
}

void ScreenPlacement::replace() {
    // choose() runs even before a window is placed, so the choice and its log still follow the
    // screens.
    QScreen* screen = choose();
    if (!m_window)
        return;
    if (!screen) {
        // A window that started on the primary stays wherever the platform puts it when no screen
        // is chosen.
        if (m_besidePrimary)
            hide();
        return;
    }
    // Only hide() sets m_hidden, so this logs just the return that follows a hide.
    if (m_hidden) {
        m_hidden = false;
        logI(QStringLiteral("Screens: the window shows again on %1").arg(screen->name()));
    }
    PlatformDevice::showFullScreen(m_window, screen);
}

void ScreenPlacement::hide() {
    if (!m_window || m_hidden)
        return;
    m_hidden = true;
    m_window->hide();
    logI(QStringLiteral("Screens: the guest display is gone; the window hides rather than cover the "
                        "till's screen"));
}

QScreen* ScreenPlacement::choose() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<ScreenChoice::Screen> candidates;
    QStringList described;
    for (QScreen* screen : screens) {
        // candidates and described are built in the same order as screens, so choice.index indexes
        // all three.
        candidates.push_back({screen->name(), screen == QGuiApplication::primaryScreen()});
        described.push_back(describe(described.size(), *screen));
    }
    const ScreenChoice choice = ScreenChoice::choose(candidates, m_wanted, m_besidePrimary);
    if (choice.index < 0) {
        // The old screen's geometry connection is dropped before the pointer is forgotten, so no
        // stale screen keeps calling replace().
        if (m_screen)
            m_screen->disconnect(this);
        m_screen = nullptr;
        if (screens.isEmpty())
            logE(QStringLiteral("Screens: none; the window waits for one"));
        else
            logI(QStringLiteral("Screens %1: none beside the primary; the window waits for one")
                     .arg(described.join(QStringLiteral(", "))));
        return nullptr;
    }
    QScreen* screen = screens[choice.index];
    logI(QStringLiteral("Screens %1 chosen[%2] setting screen[%3]%4")
             .arg(described.join(QStringLiteral(", ")), described[choice.index], m_wanted,
                  m_wanted.isEmpty() || choice.wantedFound ? QString() : QStringLiteral(" not found")));
    // Disconnecting first means that choosing the same screen again leaves exactly one
    // geometryChanged connection.
    if (m_screen)
        m_screen->disconnect(this);
    m_screen = screen;
    // m_besidePrimary is fixed by the first successful choice only; later choices, even onto the
    // primary, never change it.
    if (!m_chosenOnce) {
        m_chosenOnce = true;
        m_besidePrimary = screen != QGuiApplication::primaryScreen();
    }
    // A new resolution or position of the chosen screen places the window again.
    connect(screen, &QScreen::geometryChanged, this, &ScreenPlacement::replace);
    return screen;
}
