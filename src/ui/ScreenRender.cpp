/*
 * Draws a screen offline from a saved context. It reads the context file into the context service
 * and seeds a cache-only image cache from an optional picture folder. It then applies the
 * requested preset and theme and hands off to AppRoot::renderToFile, opening the named dialog
 * after the first frame.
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
#include "ServiceDishImages.h"
#include "ServiceHalvexDesign.h"
#include "UnhandledErrors.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <optional>

namespace {
// Wraps the dialog's show in a QCoro::Task<void> coroutine.
QCoro::Task<void> showPinDialog() {
    co_await DialogSettingsPin::show();
}

// Every http(s) address among the context's texts (the reader has bounded its depth).
void collectWebAddresses(const Json& json, QSet<QUrl>& addresses) {
    if (json.is_string()) {
        const QUrl url(QString::fromStdString(json.get<std::string>()));
        if (ServiceDishImages::isWebAddress(url))
            addresses.insert(url);
    } else if (json.is_structured()) {
        // Objects and arrays alike are walked; numbers, booleans and null are ignored, and the set
        // keeps each address once.
        for (const Json& item : json)
            collectWebAddresses(item, addresses);
    }
}

// Stores the folder's picture of each of the context's addresses in `cache`, keyed by the address.
void storePictures(const NetworkImageCache& cache, const QString& folder, const Json& context) {
    QSet<QUrl> addresses;
    collectWebAddresses(context, addresses);
    int stored = 0;
    for (const QUrl& url : addresses) {
        // Files are matched by the address's last path segment, so an address ending in /img/a.png
        // reads a.png from the folder; an address ending in a slash has no file name and is
        // skipped.
        QFile picture(QDir(folder).filePath(url.fileName()));
        if (!url.fileName().isEmpty() && picture.open(QIODevice::ReadOnly) &&
            cache.store(url, picture.readAll()))
            ++stored;
    }
    logI(QStringLiteral("Render: %1 of %2 picture addresses from %3")
             .arg(stored)
             .arg(addresses.size())
             .arg(folder));
}
} // namespace

bool ScreenRender::render(const Request& request) {
    QFile file(request.contextFile);
    if (!file.open(QIODevice::ReadOnly)) {
        logE(QStringLiteral("Render: cannot read %1").arg(request.contextFile), file.errorString());
        return false;
    }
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
    // The folder is created only when one is given, and it stays alive until render returns, so
    // the cache's folder exists while the picture is drawn.
    std::optional<QTemporaryDir> given;
    if (!request.pictures.isEmpty()) {
        options.folder = given.emplace().path();
        storePictures(NetworkImageCache(options), request.pictures, JsonReader::parse(body));
    }
    // The cache is registered with the same options, so the drawn screen reads the folder that
    // storePictures just filled.
    di.registerSingleton(std::make_shared<NetworkImageCache>(options));
    auto& design = di.get<ServiceHalvexDesign>();
    if (!request.preset.isEmpty())
        design.setDesignConfigType(request.preset);
    if (!request.theme.isEmpty())
        design.setDesignConfigColor(request.theme);
    // Unknown or empty names open no dialog.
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
