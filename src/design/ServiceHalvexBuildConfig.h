#pragma once

#include "BuildConfig.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <chrono>
#include <optional>

class DeploymentSettings;

// Holds the white-label build configuration: read from the program's asset in normal operation, or
// fetched from the configuration service after the diagnostics screen switched to it. Every change
// recomputes the design.
class ServiceHalvexBuildConfig {
public:
    struct Options {
        // The configuration service's address of this application and its access key; never logged.
        QString debugUrl;
        QString debugSecret;
        QString assetPath = QStringLiteral(":/assets/build_config.json");
        std::chrono::milliseconds timeout = std::chrono::seconds(30);
    };
    static Options optionsFrom(const DeploymentSettings& settings);

    explicit ServiceHalvexBuildConfig(Options options);

    // While true, init() fetches from the configuration service (set by the diagnostics screen).
    bool useBackEndConfig = false;
    QString debugUrl;
    QString debugSecret;

    // debugUrl and debugSecret back to the deployment's values.
    void resetDebugAddress();
    const QString& assetPath() const { return m_options.assetPath; }

    QCoro::Task<void> init();
    // Loads the asset; false (logged) on any failure, leaving the configuration as it was.
    bool initFromFile();
    // Loads from the configuration service, falling back to debugConfig() on any failure.
    QCoro::Task<void> initDev();
    // Fetches and parses a build configuration; network, HTTP and parse errors propagate.
    QCoro::Task<BuildConfig> fetchFromBackEnd(QString secret, QString url);
    // Fetches the configuration again and saves the font files it names into the documents folder.
    QCoro::Task<void> setupFonts(QString secret, QString url);

    void setBuildConfig(BuildConfig config);
    // The current configuration; one with all defaults until the first load, so texts fall back to
    // their defaults.
    const BuildConfig& getBuildConfig() const;
    bool hasBuildConfig() const { return m_buildConfig.has_value(); }
    // The override text of a translation key; nothing for an entry of the wrong type, which
    // setBuildConfig has logged once.
    std::optional<QString> getTranslate(const QString& key) const;
    // The built-in configuration used when the configuration service fails.
    BuildConfig debugConfig() const;

    // "http://" becomes "https://", except on the loopback host where no certificate can exist.
    static QString secureUrl(const QString& url);
    // Configurations load over https only, or over http from this machine's loopback address.
    static bool isAllowedUrl(const QString& url);
    // Scheme, host and port: the service an access key belongs to.
    static QString serviceOf(const QString& url);
    // A configuration is a few hundred kilobytes; an answer beyond this is refused.
    static constexpr qint64 maxAnswerBytes = 8LL * 1024 * 1024;

private:
    QCoro::Task<void> initFromBackEnd();
    QCoro::Task<QByteArray> get(QString secret, QString url);
    static QSet<QString> brokenTexts(const BuildConfig& config);

    Options m_options;
    std::optional<BuildConfig> m_buildConfig;
    QSet<QString> m_brokenTexts;
};
