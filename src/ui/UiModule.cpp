/*
 * Prepares the GuestScreen QML module. It registers lazy UI singletons in the registry, skipping
 * each type that is already present, so an earlier registration wins. It then equips an engine
 * with font fallbacks, the module import path, three image providers and the shared network cache.
 * It also lists the module's QML files as URLs. setUpEngine calls registerServices itself, and a
 * repeated call registers nothing twice.
 */
#include "UiModule.h"

#include "Config.h"
#include "DefaultErrorAlerts.h"
#include "FontsLoader.h"
#include "NetworkImageCache.h"
#include "Registry.h"
#include "ServiceAssets.h"
#include "ServiceDishImages.h"
#include "StaffScreenGuard.h"
#include "TintedIconProvider.h"
#include "ToolsErrorDisplay.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "UiTimings.h"
#include "UiTools.h"
#include "WebPictureProvider.h"

#include <QDirIterator>
#include <QQmlEngine>

namespace {
// Only types that are default-constructible can go through here. The object is built on its first
// di.get, not at registration.
template <typename T>
void registerIfMissing() {
    if (!di.isRegistered<T>())
        di.registerLazySingleton<T>([] { return std::make_shared<T>(); });
}
} // namespace

void UiModule::registerServices() {
    registerIfMissing<ToolsNavigator>();
    if (!di.isRegistered<UiTimings>()) {
        // Config is read when UiTimings is first fetched, not when it is registered, so a Config
        // registered after this still applies. With no Config the struct's defaults stand.
        di.registerLazySingleton<UiTimings>([] {
            return std::make_shared<UiTimings>(
                di.isRegistered<Config>() ? UiTimings::from(di.get<Config>().settings()) : UiTimings());
        });
    }
    registerIfMissing<StaffScreenGuard>();
    registerIfMissing<UiTools>();
    registerIfMissing<ServiceAssets>();
    registerIfMissing<ToolsProgressIndicator>();
    registerIfMissing<ToolsFlushbar>();
    registerIfMissing<ToolsErrorDisplay>();
    registerIfMissing<DefaultErrorAlerts>();
    registerIfMissing<ServiceDishImages>();
    registerIfMissing<NetworkImageCache>();
}

void UiModule::setUpEngine(QQmlEngine& engine) {
    registerServices();
    FontsLoader::installFallbacks();
    // Where the module's qmldir lies; without it `import GuestScreen` finds only the C++ types.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of each provider. "dish" and "picture" differ only by the flag
    // passed to WebPictureProvider.
    engine.addImageProvider(QStringLiteral("tinted"), new TintedIconProvider);
    engine.addImageProvider(QStringLiteral("dish"), new WebPictureProvider(true));
    engine.addImageProvider(QStringLiteral("picture"), new WebPictureProvider(false));
    // Every network picture of the engine goes through the one disk cache.
    engine.setNetworkAccessManagerFactory(&di.get<NetworkImageCache>());
    // Staff screens left open close by themselves from now on.
    di.get<StaffScreenGuard>();
}

QStringList UiModule::componentUrls() {
    QStringList urls;
    // next() yields paths like ":/qt/qml/GuestScreen/x.qml", so the "qrc" prefix turns them into
    // "qrc:/qt/qml/GuestScreen/x.qml".
    QDirIterator it(QStringLiteral(":/qt/qml/GuestScreen"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        urls.push_back(QStringLiteral("qrc") + it.next());
    // Sorting gives callers an order that does not depend on how the iterator walks the resources.
    urls.sort();
    return urls;
}
