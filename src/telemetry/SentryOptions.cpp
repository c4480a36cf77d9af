/*
 * Reads the address and secrets from settings, sets release to "guest-screen@" plus version, and
 * keeps the other defaults.
 */
#include "SentryOptions.h"

SentryOptions SentryOptions::from(const DeploymentSettings& settings, const QString& version) {
    SentryOptions options;
    options.dsn = settings.value(DeploymentSettings::Key::errorReportingDsn);
    options.release = QStringLiteral("guest-screen@") + version;
    options.secrets = settings.secretValues();
    return options;
}
