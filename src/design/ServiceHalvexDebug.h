#pragma once

#include <QString>

// Debug settings of the design library kept in the settings store.
class ServiceHalvexDebug {
public:
    static const QString keyUseDefaultConfig;

    // While on, the design ignores the build configuration and uses the built-in default design.
    bool isUseDefaultConfig() const;
    void setUseDefaultConfig(bool value);
};
