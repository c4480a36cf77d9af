/*
 * On Wayland only, the constructor hooks the window's afterRendering signal with a direct
 * connection. For frames drawn by the software renderer, it then damages one pixel of the window's
 * wl_surface, so that every committed frame carries damage. On other platforms nothing is
 * connected.
 */
#include "WaylandFrameDamage.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

WaylandFrameDamage::WaylandFrameDamage(QQuickWindow* window)
    : QObject(window)
    , m_window(window) {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    // Between drawing and handing the frame over: the damage joins the frame's own commit.
    connect(window, &QQuickWindow::afterRendering, this, &WaylandFrameDamage::damageOnePixel,
            Qt::DirectConnection);
}

void WaylandFrameDamage::damageOnePixel() {
    const QSGRendererInterface* renderer = m_window->rendererInterface();
    if (!renderer || renderer->graphicsApi() != QSGRendererInterface::Software)
        return;
    auto* surface = static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", m_window));
    // When the native lookup yields no surface, the frame is left as it is.
    if (surface)
        wl_surface_damage_buffer(surface, 0, 0, 1, 1);
}
