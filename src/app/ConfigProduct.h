/*
 * Supplies the guest screen's fixed product answers. Component key, auth realm and user name are
 * constants, camera scanning is off and there is no brand slug. The password and the subscription
 * period come from the DeploymentSettings it holds, which settings() exposes to the rest of the
 * program.
 */
#pragma once

#include "Config.h"

// The guest screen product.
class ConfigProduct : public Config {
public:
    explicit ConfigProduct(DeploymentSettings settings)
        : m_settings(std::move(settings)) {}

    QString componentKey() const override { return QStringLiteral("guest-screen-app"); }
    // One minute, unless the installation sets "ping_period_ms" (tests and demos shorten it).
    std::chrono::milliseconds subscriptionTimerPeriod() const override {
        return m_settings.period(DeploymentSettings::Key::pingPeriodMs, std::chrono::seconds(60));
    }
    bool cameraScanEnabled() const override { return false; }
    std::optional<QString> brandSlug() const override { return std::nullopt; }
    QString authRealm() const override { return QStringLiteral("master"); }
    QString authUserName() const override { return QStringLiteral("guest-screen-app"); }
    // Read from the settings at each call.
    QString authPassword() const override { return m_settings.value(DeploymentSettings::Key::authPassword); }
    const DeploymentSettings& settings() const override { return m_settings; }

private:
    DeploymentSettings m_settings;
};
