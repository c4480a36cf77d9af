/*
 * Stores and reads the flag that makes the design ignore the build configuration, keyed in
 * ToolsStorage.
 */
#include "ServiceHalvexDebug.h"

#include "Registry.h"
#include "ToolsStorage.h"

const QString ServiceHalvexDebug::keyUseDefaultConfig =
    QStringLiteral("ServiceHalvexDebug.keyUseDefaultConfig");

bool ServiceHalvexDebug::isUseDefaultConfig() const {
    // The flag is off until it has been stored once.
    return di.get<ToolsStorage>().getBool(keyUseDefaultConfig, false);
}

void ServiceHalvexDebug::setUseDefaultConfig(bool value) {
    di.get<ToolsStorage>().putBool(keyUseDefaultConfig, value);
}
