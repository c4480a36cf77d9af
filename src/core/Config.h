#pragma once

#include "DeploymentSettings.h"

#include <QString>
#include <chrono>
#include <optional>

// The product configuration: constants every Part reads, registered first.
class Config {
public:
    virtual ~Config() = default;

    virtual QString componentKey() const = 0;
    virtual std::chrono::milliseconds subscriptionTimerPeriod() const = 0;
    virtual bool cameraScanEnabled() const = 0;
    virtual std::optional<QString> brandSlug() const = 0;
    virtual QString authRealm() const = 0;
    virtual QString authUserName() const = 0;
    // A deployment setting; never logged.
    virtual QString authPassword() const = 0;
    // Every deployment setting of this installation.
    virtual const DeploymentSettings& settings() const = 0;
};
