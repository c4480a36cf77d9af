/*
 * Chooses Qt Quick's scene graph backend before any window exists. apply() first defers to
 * QT_QUICK_BACKEND, then takes a forced setting. For auto it then checks the off-screen flag and
 * the device nodes, and only after those probes OpenGL. decide() turns the setting and the probed
 * renderer string into a choice with a reason for the log, and drawnBy() later reports what a
 * window really uses.
 */
#include "RendererChoice.h"

#include "Log.h"

#include <QDir>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <memory>

namespace {
// Mesa's renderers that rasterise on the CPU.
bool drawsOnTheCpu(const QString& openGlRenderer) {
    // A renderer string that merely contains one of these names, in any letter case, counts as
    // drawn on the CPU.
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast"})
        if (openGlRenderer.contains(QLatin1String(rasteriser), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

RendererChoice::Choice RendererChoice::decide(const QString& setting,
                                              const std::optional<QString>& openGlRenderer) {
    // Only these exact lower-case words force a renderer; "auto", empty or any other text falls
    // through to the probe result.
    if (setting == QLatin1String("software"))
        return {Renderer::software, QStringLiteral("set")};
    if (setting == QLatin1String("opengl"))
        return {Renderer::openGl, QStringLiteral("set")};
    // No context could be made, so auto takes software.
    if (!openGlRenderer)
        return {Renderer::software, QStringLiteral("auto: no OpenGL")};
    if (drawsOnTheCpu(*openGlRenderer))
        return {Renderer::software,
                QStringLiteral("auto: OpenGL draws on the CPU (%1)").arg(*openGlRenderer)};
    return {Renderer::openGl, QStringLiteral("auto: OpenGL on %1").arg(*openGlRenderer)};
}

std::optional<QString> RendererChoice::probeOpenGl() {
    // The context and surface are locals, so both are gone when the function returns; every
    // failure path returns none, which decide() reads as no OpenGL.
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    // The surface takes the format the context really got, so that makeCurrent can pair them; an
    // invalid surface also counts as no OpenGL.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // A null GL_RENDERER becomes an empty string, which matches no CPU rasteriser and so leads
    // auto to OpenGL.
    const QString renderer = QString::fromLatin1(text ? text : "");
    context.doneCurrent();
    return renderer;
}

bool RendererChoice::hasGraphicsDevice(const QString& devices) {
    // QDir::System is needed because device nodes are not regular files; any renderD* node under
    // dri, or nvidia0, is enough.
    return !QDir(devices + QStringLiteral("/dri"))
                .entryList({QStringLiteral("renderD*")}, QDir::Files | QDir::System)
                .isEmpty() ||
           QFileInfo::exists(devices + QStringLiteral("/nvidia0"));
}

RendererChoice::Renderer RendererChoice::apply(const QString& setting, bool autoProbes) {
    // Qt's own variable wins over any choice made here; said so rather than hidden.
    if (const QString backend = qEnvironmentVariable("QT_QUICK_BACKEND"); !backend.isEmpty()) {
        logI(QStringLiteral("Renderer %1: QT_QUICK_BACKEND").arg(backend));
        // Any value other than "software" is reported as OpenGL here, whatever backend Qt actually
        // makes of it.
        return backend == QLatin1String("software") ? Renderer::software : Renderer::openGl;
    }
    // A forced setting never probes: decide() returns on it before reading the renderer string, so
    // none is passed.
    const bool forced = setting == QLatin1String("software") || setting == QLatin1String("opengl");
    // Order matters: forced first, then the off-screen drawings, then the device check, and the
    // costly probe only when all of them leave auto open.
    const Choice choice = forced        ? decide(setting, std::nullopt)
                          : !autoProbes ? Choice{Renderer::software, QStringLiteral("auto: drawn off screen")}
                          : !hasGraphicsDevice()
                              ? Choice{Renderer::software, QStringLiteral("auto: no graphics device")}
                              : decide(setting, probeOpenGl());
    // Has to happen before the first QQuickWindow is created, since a window takes its graphics
    // API when it is made.
    QQuickWindow::setGraphicsApi(choice.renderer == Renderer::software ? QSGRendererInterface::Software
                                                                       : QSGRendererInterface::OpenGL);
    // Glyphs as the software renderer draws them: OpenGL's distance-field glyphs are placed apart
    // from the text layout at large sizes and letter spacing (digits of a figure overlap).
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    logI(QStringLiteral("Renderer %1: %2").arg(name(choice.renderer), choice.reason));
    return choice.renderer;
}

QString RendererChoice::name(Renderer renderer) {
    return renderer == Renderer::software ? QStringLiteral("software") : QStringLiteral("opengl");
}

QString RendererChoice::drawnBy(const QQuickWindow& window) {
    // Backends other than the two set here, which Qt may choose on its own, read as "other".
    switch (window.rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software:
        return name(Renderer::software);
    case QSGRendererInterface::OpenGL:
        return name(Renderer::openGl);
    default:
        return QStringLiteral("other");
    }
}
