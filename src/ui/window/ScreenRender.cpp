/*
 * Draws one screen off line. It reads a context file and installs it as the app's context, sets up
 * an image cache that never fetches, and applies the preset and theme. It then leaves the drawing
 * to AppRoot::renderToFile, with a callback that opens the requested staff view. A file that
 * cannot be read or parsed is logged and returns false before anything is drawn.
 */
#include "ScreenRender.h"

#include "AppContext.h"
#include "AppRoot.h"
#include "DebugNavigation.h"
#include "DialogConnect.h"
#include "DialogSettingsPin.h"
#include "DialogStatus.h"
#include "Log.h"
#include "NetworkImageCache.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceHalvexDesign.h"
#include "UnhandledErrors.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace {
QCoro::Task<void> showPinDialog() {
    co_await DialogSettingsPin::show();
}
} // namespace

bool ScreenRender::render(const Request& request) {
    QFile file(request.contextFile);
    if (!file.open(QIODevice::ReadOnly)) {
        logE(QStringLiteral("Render: cannot read %1").arg(request.contextFile), file.errorString());
        return false;
    }
    // The same body is read twice: once as the context, and once as JSON for the picture
    // addresses.
    const std::string body = file.readAll().toStdString();
    try {
        di.get<ServiceAppContext>().setContext(AppContext::parse(body));
    } catch (const std::exception& error) {
        logE(QStringLiteral("Render: %1 is not a context").arg(request.contextFile), error);
        return false;
    }
    // Pictures the screen has stored are drawn, or those of the given folder; nothing is fetched.
    auto options = NetworkImageCache::defaults();
    options.cacheOnly = true;
    // The temporary folder stays alive until render returns, so through the whole drawing, and is
    // removed after it.
    std::optional<QTemporaryDir> given;
    if (!request.pictures.isEmpty()) {
        options.folder = given.emplace().path();
        const int stored =
            NetworkImageCache(options).storePictures(request.pictures, JsonReader::parse(body));
        // The stored count is only logged; the screen renders however many pictures matched.
        logI(QStringLiteral("Render: %1 pictures from %2").arg(stored).arg(request.pictures));
    }
    // Registered once its options are final, so every view that asks for the cache gets the
    // cache-only, folder-bound one.
    di.registerSingleton(std::make_shared<NetworkImageCache>(options));
    auto& design = di.get<ServiceHalvexDesign>();
    if (!request.preset.isEmpty())
        design.setDesignConfigType(request.preset);
    if (!request.theme.isEmpty())
        design.setDesignConfigColor(request.theme);
    // The callback runs inside the drawing; an unknown or empty open value opens nothing.
    return AppRoot::renderToFile(request.size, request.out, request.texts, [open = request.open] {
        if (open == QLatin1String("pairing"))
            launchGuarded(DialogConnect::show(false));
        else if (open == QLatin1String("pin"))
            launchGuarded(showPinDialog());
        else if (open == QLatin1String("status"))
            launchGuarded(DialogStatus::show());
        else if (open == QLatin1String("debug"))
            launchGuarded(DebugNavigation::showScreenDebug());
    });
}
