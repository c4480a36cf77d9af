/*
 * Checks how RendererChoice picks a renderer: decide takes the renderer setting and the OpenGL
 * renderer string, if there is one, and returns the renderer with a reason, while
 * hasGraphicsDevice looks for device files under a given directory. Each case table runs in turn,
 * and every failing expectation carries the case's label.
 */
#include "RendererChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Renderer = RendererChoice::Renderer;

// auto follows the machine: the software adaptation where OpenGL is missing or drawn by the CPU,
// OpenGL on a graphics chip; a setting of either is taken as it is, whatever the machine.
TEST(RendererChoice, AutoFollowsTheOpenGlRendererASettingIsTaken) {
    // llvmpipe is a renderer that draws on the CPU and chip is a graphics chip; both feed the auto
    // cases and the set cases.
    const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    const QString chip = QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
    struct Case {
        QString setting;
        // std::nullopt means there is no OpenGL at all, which gives the reason "auto: no OpenGL"
        // under auto.
        std::optional<QString> openGl;
        Renderer expected;
        QString reason;
    };
    // An empty setting with softpipe gives software, and an unknown setting with a chip gives
    // OpenGL, as auto does for those renderers.
    const std::vector<Case> cases{
        {QStringLiteral("auto"), llvmpipe, Renderer::software,
         QStringLiteral("auto: OpenGL draws on the CPU (") + llvmpipe + ')'},
        {QString(), QStringLiteral("Gallium 0.4 on softpipe"), Renderer::software, {}},
        {QStringLiteral("auto"), QStringLiteral("Software Rasterizer (swrast)"), Renderer::software, {}},
        {QStringLiteral("auto"), std::nullopt, Renderer::software, QStringLiteral("auto: no OpenGL")},
        {QStringLiteral("auto"), chip, Renderer::openGl, QStringLiteral("auto: OpenGL on ") + chip},
        {QStringLiteral("bogus"), chip, Renderer::openGl, {}},
        {QStringLiteral("opengl"), llvmpipe, Renderer::openGl, QStringLiteral("set")},
        {QStringLiteral("opengl"), std::nullopt, Renderer::openGl, QStringLiteral("set")},
        {QStringLiteral("software"), chip, Renderer::software, QStringLiteral("set")},
    };
    for (const Case& each : cases) {
        const auto choice = RendererChoice::decide(each.setting, each.openGl);
        const std::string label =
            each.setting.toStdString() + " / " + each.openGl.value_or("none").toStdString();
        EXPECT_EQ(choice.renderer, each.expected) << label;
        // An empty expected reason means only the renderer is checked for that case.
        if (!each.reason.isEmpty()) {
            EXPECT_EQ(choice.reason, each.reason) << label;
        }
    }
}

// OpenGL draws on a graphics chip only through a DRM render node or NVIDIA's device; without either
// auto needs no probe.
TEST(RendererChoice, AGraphicsDeviceIsARenderNodeOrNvidias) {
    struct Case {
        const char* what;
        QStringList files;
        bool expected;
    };
    const std::vector<Case> cases{
        {"no devices", {}, false},
        {"a display controller without a render node", {QStringLiteral("dri/card0")}, false},
        {"a render node", {QStringLiteral("dri/card0"), QStringLiteral("dri/renderD128")}, true},
        {"NVIDIA's device", {QStringLiteral("nvidia0")}, true},
    };
    for (const Case& each : cases) {
        // Each case gets a fresh temporary directory with a dri subdirectory, so files from one
        // case never reach the next.
        QTemporaryDir devices;
        QDir(devices.path()).mkpath(QStringLiteral("dri"));
        for (const QString& name : each.files) {
            // Opening for writing creates the file and leaves it empty, so the cases differ only
            // in which names exist.
            QFile file(devices.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << each.what;
        }
        EXPECT_EQ(RendererChoice::hasGraphicsDevice(devices.path()), each.expected) << each.what;
    }
}
