/*
 * Implements the LinkTest helpers. registerLink holds a token, registers the timer factory and
 * package-info factory, then registers the given timings and each link service as a singleton, and
 * initialises ServiceTerminals last. pair stores a root payload that names till pos-1 of component
 * plugin, which is the pairing the link tests assume.
 */
#include "LinkTest.h"

#include "PingTaskHandler.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServiceDevice.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "ServiceTerminals.h"
#include "ToolsEventBus.h"
#include "UtilsTimer.h"
#include "WrapperPackageInfo.h"

void LinkTest::registerLink(std::shared_ptr<LinkTimings> timings) {
    holdToken(QStringLiteral("tok"));
    UtilsTimer::registerFactory();
    di.registerFactory<WrapperPackageInfo>(std::function<std::shared_ptr<WrapperPackageInfo>()>(
        [] { return std::make_shared<WrapperPackageInfo>(); }));
    // The caller's timings are moved into the registry, so tests tune periods and tolerances
    // through the pointer they pass.
    di.registerSingleton<LinkTimings>(std::move(timings));
    di.registerSingleton<ToolsEventBus>(std::make_shared<ToolsEventBus>());
    di.registerSingleton(std::make_shared<ServicePayloads>());
    di.registerSingleton(std::make_shared<ServiceDevice>());
    di.registerSingleton(std::make_shared<ServiceAppContext>());
    di.registerSingleton(std::make_shared<ServiceConnectionHealth>());
    di.registerSingleton(std::make_shared<ServiceRabbit>());
    di.registerSingleton(std::make_shared<PingTaskHandler>());
    di.registerSingleton(std::make_shared<ServiceTerminals>());
    // init is called only after every service above is registered.
    di.get<ServiceTerminals>().init();
}

void LinkTest::pair() {
    RootPayload root;
    root.payload.connection.terminalId = QStringLiteral("pos-1");
    root.payload.connection.componentName = QStringLiteral("plugin");
    // The restaurant name lets pairing tests tell a stored pairing from a payload fetched later.
    root.payload.terminalInfo.restaurant.name = QStringLiteral("Кафе");
    di.get<ServicePayloads>().setData(root);
}
