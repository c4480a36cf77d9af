/*
 * Loads the installation's settings in two layers: a JSON settings file gives text values under
 * their file keys, then each environment variable named in the key table that is set replaces its
 * key's value. Failures along the way are added to the problem list instead of being thrown. The
 * keys with a fixed set of words are checked last, after both layers. The typed getters parse the
 * stored text on every call and fall back when it is missing or out of range. describe and
 * secretValues use the table's secret flag to keep those values out of the log while still listing
 * them for masking.
 */
#include "DeploymentSettings.h"

#include "AppPaths.h"
#include "JsonReader.h"

#include <QFile>
#include <algorithm>

const std::vector<DeploymentSettings::KeyInfo>& DeploymentSettings::keys() {
    // The table's order is the order in which keys are read, overridden and printed by describe; a
    // key missing from it is never loaded, overridden or printed.
    static const std::vector<KeyInfo> list{
        {Key::authBaseUrl, "auth_base_url", "GS_AUTH_BASE_URL", false},
        {Key::terminalsBaseUrl, "terminals_base_url", "GS_TERMINALS_BASE_URL", false},
        {Key::payloadsBaseUrl, "payloads_base_url", "GS_PAYLOADS_BASE_URL", false},
        {Key::authPassword, "auth_password", "GS_AUTH_PASSWORD", true},
        {Key::logServiceUrl, "log_service_url", "GS_LOG_SERVICE_URL", false},
        {Key::logServiceUser, "log_service_user", "GS_LOG_SERVICE_USER", true},
        {Key::logServicePassword, "log_service_password", "GS_LOG_SERVICE_PASSWORD", true},
        {Key::errorReportingDsn, "error_reporting_dsn", "GS_ERROR_REPORTING_DSN", true},
        {Key::configServiceUrl, "config_service_url", "GS_CONFIG_SERVICE_URL", false},
        {Key::configServiceSecret, "config_service_secret", "GS_CONFIG_SERVICE_SECRET", true},
        {Key::designToolApiUrl, "design_tool_api_url", "GS_DESIGN_TOOL_API_URL", false},
        {Key::designToolToken, "design_tool_token", "GS_DESIGN_TOOL_TOKEN", true},
        {Key::defaultSettingsPin, "default_settings_pin", "GS_DEFAULT_SETTINGS_PIN", true},
        {Key::pingPeriodMs, "ping_period_ms", "GS_PING_PERIOD_MS", false},
        {Key::healthSummaryPeriodMs, "health_summary_period_ms", "GS_HEALTH_SUMMARY_PERIOD_MS", false},
        {Key::logShippingPeriodMs, "log_shipping_period_ms", "GS_LOG_SHIPPING_PERIOD_MS", false},
        {Key::staffScreenTimeoutMs, "staff_screen_timeout_ms", "GS_STAFF_SCREEN_TIMEOUT_MS", false},
        {Key::settingsPinLockoutMs, "settings_pin_lockout_ms", "GS_SETTINGS_PIN_LOCKOUT_MS", false},
        {Key::frameReport, "frame_report", "GS_FRAME_REPORT", false},
        {Key::frameReportPeriodMs, "frame_report_period_ms", "GS_FRAME_REPORT_PERIOD_MS", false},
        {Key::screen, "screen", "GS_SCREEN", false},
        {Key::credentialStore, "credential_store", "GS_CREDENTIAL_STORE", false},
        {Key::maxMessageBytes, "max_message_bytes", "GS_MAX_MESSAGE_BYTES", false},
        {Key::pictureTimeoutMs, "picture_timeout_ms", "GS_PICTURE_TIMEOUT_MS", false},
        {Key::pictureMaxBytes, "picture_max_bytes", "GS_PICTURE_MAX_BYTES", false},
        {Key::pictureCacheBytes, "picture_cache_bytes", "GS_PICTURE_CACHE_BYTES", false},
        {Key::pictureMemoryBytes, "picture_memory_bytes", "GS_PICTURE_MEMORY_BYTES", false},
        {Key::renderer, "renderer", "GS_RENDERER", false},
        {Key::amqpTls, "amqp_tls", "GS_AMQP_TLS", false},
        {Key::amqpCaFile, "amqp_ca_file", "GS_AMQP_CA_FILE", false},
    };
    return list;
}

// An explicit path always wins, even when that file does not exist; load then treats it as an
// empty file.
QString DeploymentSettings::resolvePath(const QString& commandLinePath) {
    if (!commandLinePath.isEmpty())
        return commandLinePath;
    // An empty GUEST_SCREEN_CONFIG counts as unset and falls through to the default file.
    const QString fromEnvironment = qEnvironmentVariable("GUEST_SCREEN_CONFIG");
    return fromEnvironment.isEmpty() ? AppPaths::defaultConfigFile() : fromEnvironment;
}

DeploymentSettings DeploymentSettings::load(const QString& path) {
    DeploymentSettings settings;
    settings.m_path = path;
    QFile file(path);
    // A missing file adds no problem, so the environment alone can configure the screen.
    if (file.exists()) {
        try {
            // An open failure is raised as a JsonDecodeError so that the catch below records it in
            // the same way as malformed JSON.
            if (!file.open(QIODevice::ReadOnly))
                throw JsonDecodeError(file.errorString());
            // parse throws on bad syntax or nesting, and the JsonReader constructor throws when
            // the top level is not an object; both abandon the whole file.
            const Json json = JsonReader::parse(file.readAll().toStdString());
            const JsonReader reader(json);
            for (const KeyInfo& info : keys()) {
                // Each key has its own try, so one value of the wrong type is recorded and the
                // remaining keys are still read.
                try {
                    // An absent or null key leaves the key without a value; a value that is not a
                    // string throws and becomes a problem.
                    if (auto text = reader.optionalString(info.fileKey))
                        settings.m_values[info.key] = *text;
                } catch (const JsonDecodeError& error) {
                    settings.m_problems.push_back(QString::fromUtf8(error.what()));
                }
            }
        } catch (const JsonDecodeError& error) {
            settings.m_problems.push_back(
                QStringLiteral("settings file %1 unreadable: %2").arg(path, QString::fromUtf8(error.what())));
        }
    }
    // Runs whether or not the file was read, so a set variable overrides the file value for its
    // key.
    for (const KeyInfo& info : keys()) {
        if (qEnvironmentVariableIsSet(info.environment))
            settings.m_values[info.key] = qEnvironmentVariable(info.environment);
    }
    // Checked after the environment layer, so overridden values are validated too.
    settings.checkChoice(Key::credentialStore, {QStringLiteral("keyring"), QStringLiteral("file")});
    settings.checkChoice(Key::renderer, {QStringLiteral("opengl"), QStringLiteral("software")});
    settings.checkChoice(Key::amqpTls, {QStringLiteral("on"), QStringLiteral("off")});
    return settings;
}

void DeploymentSettings::checkChoice(Key key, const QStringList& choices) {
    const QString text = value(key);
    // An unset or empty value and "auto" are both accepted without a problem.
    if (text.isEmpty() || text == QLatin1String("auto") || choices.contains(text))
        return;
    const auto info =
        std::find_if(keys().begin(), keys().end(), [key](const KeyInfo& each) { return each.key == key; });
    m_problems.push_back(
        QStringLiteral("%1[%2] is auto, %3; auto is used")
            .arg(QString::fromUtf8(info->fileKey), text, choices.join(QStringLiteral(" or "))));
}

QString DeploymentSettings::value(Key key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? QString() : it->second;
}

std::chrono::milliseconds DeploymentSettings::period(Key key, std::chrono::milliseconds fallback) const {
    bool ok = false;
    const qint64 ms = value(key).toLongLong(&ok);
    // For example "250" gives 250 ms, while "50", "abc" and an unset key all give `fallback`.
    return ok && ms >= 100 ? std::chrono::milliseconds(ms) : fallback;
}

qint64 DeploymentSettings::number(Key key, qint64 fallback) const {
    bool ok = false;
    const qint64 number = value(key).toLongLong(&ok);
    // "0", "-5" or text that is not a number gives `fallback`.
    return ok && number > 0 ? number : fallback;
}

bool DeploymentSettings::isOn(Key key) const {
    // Trimmed and lower-cased first, so " ON " and "True" are on; anything else, unset included,
    // is off.
    const QString text = value(key).trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("on");
}

QString DeploymentSettings::describe() const {
    QStringList parts;
    for (const KeyInfo& info : keys()) {
        const QString text = value(info.key);
        // Secret keys print only "set" or "unset", never their value.
        const QString shown = text.isEmpty() ? QStringLiteral("unset")
                              : info.secret  ? QStringLiteral("set")
                                             : text;
        parts.push_back(QString::fromUtf8(info.fileKey) + QLatin1Char('[') + shown + QLatin1Char(']'));
    }
    return parts.join(QLatin1Char(' '));
}

QStringList DeploymentSettings::secretValues() const {
    QStringList values;
    for (const KeyInfo& info : keys()) {
        // Empty secrets are skipped, so masking never searches for an empty string.
        if (info.secret && !value(info.key).isEmpty())
            values.push_back(value(info.key));
    }
    return values;
}
