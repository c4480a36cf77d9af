#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <vector>

// Values that belong to an installation: service addresses, accounts and keys, the default PIN.
// Read from a JSON settings file, each key overridable by its environment variable.
class DeploymentSettings {
public:
    enum class Key {
        authBaseUrl,
        terminalsBaseUrl,
        payloadsBaseUrl,
        authPassword,
        logServiceUrl,
        logServiceUser,
        logServicePassword,
        errorReportingDsn,
        configServiceUrl,
        configServiceSecret,
        designToolApiUrl,
        designToolToken,
        defaultSettingsPin,
        pingPeriodMs,
        healthSummaryPeriodMs,
        logShippingPeriodMs,
        staffScreenTimeoutMs,
        settingsPinLockoutMs,
        frameReport,
        frameReportPeriodMs,
        screen,
        credentialStore,
        maxMessageBytes,
        pictureTimeoutMs,
        pictureMaxBytes,
        pictureCacheBytes,
        pictureMemoryBytes,
        renderer,
        amqpTls,
        amqpCaFile,
    };

    struct KeyInfo {
        Key key;
        const char* fileKey;     // key in the settings file
        const char* environment; // environment variable that overrides it
        bool secret;
    };
    static const std::vector<KeyInfo>& keys();

    // The file named by --config, else GUEST_SCREEN_CONFIG, else the per-user configuration folder.
    static QString resolvePath(const QString& commandLinePath);
    // Reads the file (a missing file is no error) and applies the environment over it. Problems are
    // collected in `problems()`, never thrown: bad settings must not stop the screen.
    static DeploymentSettings load(const QString& path);

    QString value(Key key) const;
    // A period in milliseconds (at least 100), else `fallback`: tests and measurements shorten timers.
    std::chrono::milliseconds period(Key key, std::chrono::milliseconds fallback) const;
    // A positive whole number, else `fallback`.
    qint64 number(Key key, qint64 fallback) const;
    // A switch: "1", "true" or "on".
    bool isOn(Key key) const;
    void set(Key key, const QString& value) { m_values[key] = value; }
    const QString& path() const { return m_path; }
    const QStringList& problems() const { return m_problems; }
    // "auth_base_url[http://…] auth_password[set] …": for the start-up log, secrets never shown.
    QString describe() const;
    // Every non-empty secret value, for masking.
    QStringList secretValues() const;

private:
    // A setting that is "auto" (or unset) or one of `choices`; anything else is a problem.
    void checkChoice(Key key, const QStringList& choices);

    QString m_path;
    std::map<Key, QString> m_values;
    QStringList m_problems;
};
