#pragma once

#include "AuthData.h"
#include "Config.h"
#include "ErrorReporter.h"
#include "ScriptedServer.h"
#include "TestEnvironment.h"

#include <memory>
#include <vector>

// A token answer of the token service for that access token (its refresh token is "refresh-of-…").
QByteArray tokenAnswer(const QString& accessToken);
AuthData tokenSet(const QString& accessToken);

// Keeps every report and breadcrumb, in place of the error-reporting sender.
class RecordingReporter : public ErrorReporter {
public:
    void capture(const ErrorReport& report) override { reports.push_back(report); }
    void addBreadcrumb(const ErrorBreadcrumb& breadcrumb) override { breadcrumbs.push_back(breadcrumb); }

    std::vector<ErrorReport> reports;
    std::vector<ErrorBreadcrumb> breadcrumbs;
};

// The product configuration with the three services on the scripted server.
class TestConfig : public Config {
public:
    explicit TestConfig(const QUrl& server);

    QString componentKey() const override { return QStringLiteral("guest-screen-app"); }
    std::chrono::milliseconds subscriptionTimerPeriod() const override { return std::chrono::seconds(60); }
    bool cameraScanEnabled() const override { return false; }
    std::optional<QString> brandSlug() const override { return std::nullopt; }
    QString authRealm() const override { return QStringLiteral("master"); }
    QString authUserName() const override { return QStringLiteral("guest-screen-app"); }
    QString authPassword() const override { return m_settings.value(DeploymentSettings::Key::authPassword); }
    const DeploymentSettings& settings() const override { return m_settings; }
    void set(DeploymentSettings::Key key, const QString& value) { m_settings.set(key, value); }

private:
    DeploymentSettings m_settings;
};

// A registry as start-up fills it for the API client, with every back-end service on one scripted
// server, short time-outs, and a recording error reporter.
class ApiTest : public ServiceTest {
protected:
    static inline const QString password = QStringLiteral("p@ss&w=rd+%/x?y#z!");

    void SetUp() override;

    // Holds a token set, as after a restore.
    static void holdToken(const QString& accessToken);
    // No log line and no report contains any of the values.
    void expectNothingLeaks(const QStringList& secrets) const;

    ScriptedServer server;
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
};
