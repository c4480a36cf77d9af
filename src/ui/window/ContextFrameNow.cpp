#include "ContextFrameNow.h"

#include "ContextChangeListener.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

ContextFrameNow::ContextFrameNow(QQuickWindow* window)
    : QObject(window)
    , m_window(window) {
    if (!drawsAtOnceOn(QGuiApplication::platformName()))
        return;
    // Every view rebuilds from one turn of the event loop after new contexts; drawing one turn
    // later finds all of them rebuilt, whichever listened first.
    new ContextChangeListener(
        [this] { QMetaObject::invokeMethod(this, &ContextFrameNow::draw, Qt::QueuedConnection); }, this);
}

bool ContextFrameNow::drawsAtOnceOn(const QString& platform) {
    return platform == QLatin1String("xcb") || platform == QLatin1String("offscreen") ||
           platform.startsWith(QLatin1String("wayland"));
}

void ContextFrameNow::draw() {
    const QSGRendererInterface* renderer = m_window->rendererInterface();
    if (!renderer || renderer->graphicsApi() != QSGRendererInterface::Software)
        return;
    // The request the platform would deliver later. Where nothing changed it draws nothing and
    // presents no frame; the platform's own delivery, when it comes, then finds nothing to draw.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &request);
}
