#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QScreen;
class QWindow;

// Keeps the one window borderless and full screen on the guest display's screen (ScreenChoice) and
// follows the screens as they come and go: when that screen is unplugged the window moves to the
// next choice, and when it comes back the window returns to it. A guest display found beside the
// till's primary screen at start never gives way to the primary: with no other screen the window
// hides until one returns. Every choice is logged with every screen's name and geometry.
class ScreenPlacement : public QObject {
public:
    // `wanted`: the `screen` setting (a name or an index), empty for the default choice.
    explicit ScreenPlacement(QString wanted);

    // Chooses the guest display's screen now and logs the choice; null when there is none.
    QScreen* choose();
    // Shows `window` full screen on the screen chosen last and keeps it on the right screen from then
    // on; the window owns this object.
    void place(QWindow* window);

private:
    void replace();
    void hide();

    QPointer<QWindow> m_window;
    QString m_wanted;
    QPointer<QScreen> m_screen;
    bool m_chosenOnce = false;
    // The first choice was not the primary: the primary belongs to the till.
    bool m_besidePrimary = false;
    bool m_hidden = false;
};
