/*
 * Fills the log shipper's options from deployment settings. The declared five-minute period is
 * handed to period() as its fallback, and guestId, maxAge and pushTimeLimit keep their declared
 * values.
 */
#include "LogSenderOptions.h"

LogSenderOptions LogSenderOptions::from(const DeploymentSettings& settings) {
    LogSenderOptions options;
    options.baseUrl = settings.value(DeploymentSettings::Key::logServiceUrl);
    options.user = settings.value(DeploymentSettings::Key::logServiceUser);
    options.password = settings.value(DeploymentSettings::Key::logServicePassword);
    options.sendPeriod = settings.period(DeploymentSettings::Key::logShippingPeriodMs, options.sendPeriod);
    options.secrets = settings.secretValues();
    return options;
}
