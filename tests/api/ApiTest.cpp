/*
 * Fixture set-up for the API clients. TestConfig points the auth, terminals and payloads base URLs
 * at one scripted server, and ApiTest::SetUp fills the registry with that config, short time-outs,
 * the recording reporter, UI tool stubs and lazily built REST clients. tokenAnswer builds a
 * token-service answer and tokenSet decodes the same text into AuthData, which holdToken stores in
 * ServiceAuth. expectNothingLeaks scans log lines and every captured report for the given secret
 * values.
 */
#include "ApiTest.h"

#include "AuthRestClient.h"
#include "HttpClientSettings.h"
#include "PayloadsRestClient.h"
#include "Registry.h"
#include "ServiceAuth.h"
#include "TerminalsRestClient.h"
#include "ToolsErrorDisplay.h"
#include "ToolsFlushbar.h"
#include "ToolsProgressIndicator.h"

TestConfig::TestConfig(const QUrl& server) {
    // Each base URL is the server URL plus a service prefix such as /auth; the scripted back ends
    // route requests by these prefixes.
    m_settings.set(DeploymentSettings::Key::authBaseUrl, server.toString() + QStringLiteral("/auth"));
    m_settings.set(DeploymentSettings::Key::terminalsBaseUrl,
                   server.toString() + QStringLiteral("/terminals"));
    m_settings.set(DeploymentSettings::Key::payloadsBaseUrl, server.toString() + QStringLiteral("/payloads"));
    // The password holds the delimiters &, =, +, %, /, ? and # so tests see whether encoding and
    // masking survive them; it equals ApiTest::password.
    m_settings.set(DeploymentSettings::Key::authPassword, QStringLiteral("p@ss&w=rd+%/x?y#z!"));
    m_settings.set(DeploymentSettings::Key::defaultSettingsPin, QStringLiteral("7531"));
}

void ApiTest::SetUp() {
    ServiceTest::SetUp();
    setUpStorage();
    di.registerSingleton<Config>(std::make_shared<TestConfig>(server.url()));
    auto settings = std::make_shared<HttpClientSettings>();
    // Three-second limits for connect, send and receive keep a hung request from stalling a test
    // for long; single tests lower receiveTimeout further.
    settings->connectTimeout = settings->sendTimeout = settings->receiveTimeout = std::chrono::seconds(3);
    di.registerSingleton<HttpClientSettings>(settings);
    di.registerSingleton<ErrorReporter>(reporter);
    di.registerSingleton(std::make_shared<ToolsProgressIndicator>(std::chrono::milliseconds(0)));
    di.registerSingleton(std::make_shared<ToolsFlushbar>());
    auto errorDisplay = std::make_shared<ToolsErrorDisplay>();
    errorDisplay->setNavigatorReady(true);
    di.registerSingleton(errorDisplay);
    di.registerSingleton(std::make_shared<ServiceAuth>());
    // Each client is built by its create function on the first di.get, after every singleton above
    // is registered.
    di.registerLazySingleton<AuthRestClient>(&AuthRestClient::create);
    di.registerLazySingleton<TerminalsRestClient>(&TerminalsRestClient::create);
    di.registerLazySingleton<PayloadsRestClient>(&PayloadsRestClient::create);
}

AuthData tokenSet(const QString& accessToken) {
    // Parses the very text tokenAnswer produces, so a held token set and a served token answer
    // agree field for field.
    return AuthData::fromJson(JsonReader(JsonReader::parse(tokenAnswer(accessToken).toStdString())));
}

QByteArray tokenAnswer(const QString& accessToken) {
    return QStringLiteral(R"({"access_token":"%1","expires_in":300,"refresh_expires_in":1800,)"
                          R"("refresh_token":"refresh-of-%1","token_type":"Bearer","not-before-policy":0,)"
                          R"("session_state":"s-1","scope":"profile email"})")
        .arg(accessToken)
        .toUtf8();
}

void ApiTest::holdToken(const QString& accessToken) {
    di.get<ServiceAuth>().setAuthData(tokenSet(accessToken));
}

void ApiTest::expectNothingLeaks(const QStringList& secrets) const {
    for (const QString& secret : secrets) {
        for (const QString& line : logLines())
            EXPECT_FALSE(line.contains(secret)) << "log line shows a secret: " << line.toStdString();
        // For each report, the error text, the request data, the response body and every request
        // header value are joined and searched together; absent parts count as empty text.
        for (const ErrorReport& report : reporter->reports) {
            QString text = report.errorText +
                           (report.request ? report.request->data.value_or(QString()) : QString()) +
                           (report.response ? report.response->body.value_or(QString()) : QString());
            if (report.request) {
                for (const auto& [name, value] : report.request->headers)
                    text += value;
            }
            EXPECT_FALSE(text.contains(secret)) << "report shows a secret: " << text.toStdString();
        }
    }
}
