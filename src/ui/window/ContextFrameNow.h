#pragma once

#include <QObject>

class QQuickWindow;

// Draws a new context's frame as soon as the views have rebuilt for it. Qt's software renderer draws
// on the UI thread when the window's update request comes, and on X11 and off screen the platform
// delivers that request only after an idle time of 5 ms (QT_QPA_UPDATE_IDLE_TIME): a new order
// line would wait that long for its pixels. Animations keep that pace; only frames that follow a
// context skip the wait. OpenGL is left to its own render loop (its threaded loop would block the UI
// thread on a frame drawn at the wrong moment). On the platforms where it was measured: X11, off
// screen, and Wayland (cage), where the frame callbacks pace the drawing and a frame drawn at once
// still came sooner, with no more frames drawn. Lives as long as the window (its parent).
class ContextFrameNow : public QObject {
    Q_OBJECT
public:
    explicit ContextFrameNow(QQuickWindow* window);

    // Whether a new context's frame is drawn at once on the platform of that name.
    static bool drawsAtOnceOn(const QString& platform);

private:
    void draw();

    QQuickWindow* m_window;
};
