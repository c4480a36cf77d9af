#pragma once

#include <QString>
#include <optional>

class QQuickWindow;

// Which scene graph draws the window: Qt Quick's software adaptation, which redraws only the regions
// that changed, or OpenGL, which redraws the whole window each frame. Where OpenGL itself is drawn by
// the CPU (Mesa's llvmpipe, softpipe, swrast) the software adaptation is by far the cheaper.
class RendererChoice {
public:
    enum class Renderer { software, openGl };
    struct Choice {
        Renderer renderer;
        QString reason;
    };

    // The `renderer` setting ("auto" or empty, "opengl", "software"; anything else counts as auto)
    // and, for auto, the machine's OpenGL renderer string (none when no OpenGL context can be made).
    static Choice decide(const QString& setting, const std::optional<QString>& openGlRenderer);
    // The OpenGL renderer string of a throw-away context on the platform, or none.
    static std::optional<QString> probeOpenGl();
    // Whether the machine shows a device that can draw OpenGL: a DRM render node or NVIDIA's own.
    // Without one OpenGL can only draw on the CPU, and auto takes the software renderer without
    // the probe, which would map Mesa's rasteriser and LLVM (about 50 MB resident) for nothing.
    static bool hasGraphicsDevice(const QString& devices = QStringLiteral("/dev"));
    // Decides (probing OpenGL only for auto, and only where a graphics device is there), sets Qt Quick's
    // graphics API before any window exists and logs the choice with its reason. `autoProbes` false: auto
    // means software without a probe (the off-screen drawings, which must not depend on the machine's
    // graphics). Qt's own QT_QUICK_BACKEND, when set, is left to decide.
    static Renderer apply(const QString& setting, bool autoProbes = true);
    static QString name(Renderer renderer);
    // What really draws the window once it is drawn ("software", "opengl", …): Qt falls back to
    // the software renderer where the platform offers no OpenGL.
    static QString drawnBy(const QQuickWindow& window);
};
