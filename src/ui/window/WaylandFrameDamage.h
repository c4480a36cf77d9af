#pragma once

#include <QObject>

class QQuickWindow;

// Keeps a Wayland compositor answering the window's frame callbacks. Qt's software renderer hands
// every frame it draws to the compositor, also one in which nothing changed; such a frame is a
// commit without damage. A wlroots compositor on a DRM device (cage, as the package runs it) draws
// and answers frame callbacks only when something is damaged, so that frame's callback never
// comes; Qt then takes the window for hidden and draws nothing more: the screen freezes on its
// last picture while orders keep coming. One pixel of damage on each frame drawn keeps the answers
// coming at no cost worth measuring. Elsewhere (X11, off screen, OpenGL, which damages whole
// frames) it does nothing. Lives as long as the window (its parent).
class WaylandFrameDamage : public QObject {
    Q_OBJECT
public:
    explicit WaylandFrameDamage(QQuickWindow* window);

private:
    void damageOnePixel();

    QQuickWindow* m_window;
};
