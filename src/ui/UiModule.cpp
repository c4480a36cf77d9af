#include "UiModule.h"

#include "DefaultErrorAlerts.h"
#include "FontsLoader.h"
#include "NetworkImageCache.h"
#include "Registry.h"
#include "ServiceAssets.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexDesign.h"
#include "TintedIconProvider.h"
#include "ToolsErrorDisplay.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "UiTimings.h"
#include "UiTools.h"

#include <QDirIterator>
#include <QQmlEngine>

namespace {
// The registry's services live in a module of their own: types registered at run time under the
// module's own name would hide its QML files.
constexpr const char* uri = "GuestScreen.Services";

// The registry owns the object; QML must never delete it.
template <typename T>
void registerSingleton(const char* name) {
    qmlRegisterSingletonType<T>(uri, 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* {
        T* object = &di.get<T>();
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    });
}

template <typename T>
void registerIfMissing() {
    if (!di.isRegistered<T>())
        di.registerLazySingleton<T>([] { return std::make_shared<T>(); });
}
} // namespace

void UiModule::registerTypes() {
    static const bool registered = [] {
        registerSingleton<ServiceHalvexDesign>("Design");
        // "Scale" is taken by QtQuick's transform.
        registerSingleton<ServiceDisplayScale>("DisplayScale");
        registerSingleton<ToolsNavigator>("Navigator");
        registerSingleton<ServiceAssets>("Assets");
        registerSingleton<UiTools>("UiTools");
        registerSingleton<ToolsProgressIndicator>("Progress");
        registerSingleton<ToolsFlushbar>("Flushbar");
        return true;
    }();
    Q_UNUSED(registered);
}

void UiModule::registerServices() {
    registerIfMissing<ToolsNavigator>();
    registerIfMissing<UiTimings>();
    registerIfMissing<UiTools>();
    registerIfMissing<ServiceAssets>();
    registerIfMissing<ToolsProgressIndicator>();
    registerIfMissing<ToolsFlushbar>();
    registerIfMissing<ToolsErrorDisplay>();
    registerIfMissing<DefaultErrorAlerts>();
    registerIfMissing<NetworkImageCache>();
}

void UiModule::setUpEngine(QQmlEngine& engine) {
    registerTypes();
    registerServices();
    FontsLoader::installFallbacks();
    // Where the module's qmldir lies; without it `import GuestScreen` finds only the C++ types.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("tinted"), new TintedIconProvider);
    // Every network picture of the engine goes through the one disk cache.
    engine.setNetworkAccessManagerFactory(&di.get<NetworkImageCache>());
}

QStringList UiModule::componentUrls() {
    QStringList urls;
    QDirIterator it(QStringLiteral(":/qt/qml/GuestScreen"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        urls.push_back(QStringLiteral("qrc") + it.next());
    urls.sort();
    return urls;
}
