/*
 * Checks that the credentials set up for log shipping and error reporting reach the two loopback
 * receivers only in the authorization and x-sentry-auth headers, and that the log keeps none of
 * them. SetUp sends every log line to LogSenderOutput, fills the settings with known values, and
 * registers a ServiceLogSender and an error-reporting client aimed at the receivers. Each test
 * logs or reports something and calls pushAndWait. It then scans the receivers' requests with
 * leaks and the captured log with secretsInTheLog. The secrets list is shared by both scans, and a
 * test may add to it before it scans.
 */
#include "CompactLogInterceptor.h"
#include "DeploymentSettings.h"
#include "ErrorReportingClient.h"
#include "FailedRequestInterceptor.h"
#include "HttpError.h"
#include "Log.h"
#include "LogSenderOutput.h"
#include "LoggerSetup.h"
#include "LoopbackReceiver.h"
#include "Registry.h"
#include "SentryReporter.h"
#include "ServiceLogSender.h"
#include "TestEnvironment.h"
#include "UnhandledErrors.h"

using namespace std::chrono_literals;
using Key = DeploymentSettings::Key;

// Known secret values go through every path that masks them; neither receiver may get one in what
// it is sent, and the log keeps none of them either.
class SecretsTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The console is off and LogSenderOutput is the only extra output, so the lines the tests
        // write are the ones the log sender ships.
        LoggerSetup::Options logger;
        logger.console = false;
        logger.additional = {std::make_shared<LogSenderOutput>()};
        LoggerSetup::registerLogger(std::move(logger));

        // The DSN carries dsnKey as its user part and the sentry receiver's port with project 42.
        // Reports therefore go to the loopback receiver, and the key travels in x-sentry-auth,
        // which the first test checks.
        const QString dsn =
            QStringLiteral("http://%1@127.0.0.1:%2/42").arg(dsnKey).arg(QUrl(sentry.baseUrl()).port());
        // Every secret is a distinct, long literal, so a plain substring search finds it.
        // logServiceUrl points the log sender at the loki receiver.
        for (const auto& [key, value] : std::vector<std::pair<Key, QString>>{
                 {Key::authPassword, QStringLiteral("Pa55-w0rd-!x7Yq#z9")},
                 {Key::logServiceUrl, loki.baseUrl()},
                 {Key::logServiceUser, QStringLiteral("loki-user-12")},
                 {Key::logServicePassword, QStringLiteral("loki-S3cret-15c")},
                 {Key::errorReportingDsn, dsn},
                 {Key::configServiceSecret, QStringLiteral("config-secret-value")},
                 {Key::designToolToken, QStringLiteral("figd_design-token")},
             })
            settings.set(key, value);
        // The scanned list holds the settings' secret values plus two derived forms. One is the
        // bare DSN key. The other is the Base64 of "loki-user-12:loki-S3cret-15c", the form that
        // Basic authorization carries.
        secrets = settings.secretValues() << dsnKey << QString::fromLatin1(basicAccount().toBase64());

        // The options are read from the settings filled just above, so the sender uses the loki
        // URL and account. Each push is bounded to 5 s.
        auto shipping = LogSenderOptions::from(settings);
        shipping.pushTimeLimit = 5s;
        di.registerSingleton<ServiceLogSender>(std::make_shared<ServiceLogSender>(shipping));
        // A 10 ms first retry delay keeps any retry inside the wait in pushAndWait.
        auto reporting = SentryOptions::from(settings, QStringLiteral("0.1.0"));
        reporting.firstRetryDelay = 10ms;
        // The start task is awaited so the client is running before any test reports.
        auto start = ErrorReportingClient::init(reporting, [] {});
        await(std::move(start));
    }

    // Returns user:password in UTF-8. Its Base64 is both a scanned secret and the value the first
    // test expects in the authorization header.
    QByteArray basicAccount() const {
        return (settings.value(Key::logServiceUser) + QLatin1Char(':') +
                settings.value(Key::logServicePassword))
            .toUtf8();
    }

    // Every secret found in what the receivers got outside the headers that must carry them.
    QStringList leaks() const {
        QStringList found;
        for (const auto* receiver : {&loki, &sentry}) {
            for (const auto& request : receiver->requests()) {
                // Path and body are scanned whole. Every header except the two that must carry
                // credentials is appended as a "key: value" line, so a secret in any other header
                // counts.
                QByteArray seen = request.path + request.body;
                for (auto it = request.headers.begin(); it != request.headers.end(); ++it) {
                    if (it.key() != "authorization" && it.key() != "x-sentry-auth")
                        seen += it.key() + ": " + it.value() + "\n";
                }
                // A secret is listed once for each request it appears in, so a failing expectation
                // shows every occurrence.
                for (const QString& secret : secrets) {
                    if (QString::fromUtf8(seen).contains(secret))
                        found << secret;
                }
            }
        }
        return found;
    }

    // Joins every captured log line and lists each scanned secret found anywhere in the result. An
    // empty list means the log kept none.
    QStringList secretsInTheLog() const {
        QStringList found;
        const QString log = logLines().join(QLatin1Char('\n'));
        for (const QString& secret : secrets) {
            if (log.contains(secret))
                found << secret;
        }
        return found;
    }

    // Pushes the buffered log lines, then waits for the reporter's queue to empty, so both
    // receivers have their requests before a test reads them. The reference dynamic_cast throws
    // std::bad_cast if the registered ErrorReporter is not a SentryReporter.
    void pushAndWait() {
        await(di.get<ServiceLogSender>().sendLogs());
        ASSERT_TRUE(waitUntil(
            [] { return dynamic_cast<SentryReporter&>(di.get<ErrorReporter>()).queuedEvents() == 0; }));
    }

    // Scanned as a secret too: outside x-sentry-auth it must never appear.
    const QString dsnKey = QStringLiteral("5f0c3a9e1b2d4c6f8a7e9d1c3b5a7f90");
    LoopbackReceiver loki;
    LoopbackReceiver sentry;
    DeploymentSettings settings;
    QStringList secrets;
};

TEST_F(SecretsTest, MaskedPathsShipAndReportNoSecret) {
    // Both services refuse first: the failures are logged and reported with what they answered.
    loki.setResponder([](const auto&) { return LoopbackReceiver::Answer{401, "bad credentials"}; });
    sentry.setResponder([](const auto&) { return LoopbackReceiver::Answer{403, "bad key"}; });
    logI(settings.describe()); // the start-up line
    // Round one: this error is reported while sentry answers 403. The push that follows ships the
    // start-up line while loki answers 401.
    UnhandledErrors::handle(QStringLiteral("boom"), QStringLiteral("#0 f (a.cpp:1)"));
    pushAndWait();
    // Round two: both receivers accept, so this push carries the lines logged about round one's
    // failures.
    loki.setResponder([](const auto&) { return LoopbackReceiver::Answer{204, {}}; });
    sentry.setResponder([](const auto&) { return LoopbackReceiver::Answer{200, {}}; });
    UnhandledErrors::handle(QStringLiteral("again"));
    pushAndWait();

    // One request per receiver in each round, so two each.
    ASSERT_EQ(loki.requests().size(), 2);
    ASSERT_EQ(sentry.requests().size(), 2);
    // The credentials do travel, but only in the headers that leaks skips.
    EXPECT_EQ(loki.requests().front().headers.value("authorization"), "Basic " + basicAccount().toBase64());
    EXPECT_TRUE(
        sentry.requests().front().headers.value("x-sentry-auth").endsWith("sentry_key=" + dsnKey.toLatin1()));
    // The second log push holds the logged loki push error and the line about the report rejected
    // with code 403.
    EXPECT_TRUE(loki.requests().back().body.contains("Ошибка при отправке логов в loki"));
    EXPECT_TRUE(loki.requests().back().body.contains("Отчёт об ошибке отклонён код(403)"));
    EXPECT_EQ(leaks(), QStringList());
    EXPECT_EQ(secretsInTheLog(), QStringList());
}

TEST_F(SecretsTest, ASecretThatSlipsIntoALineOrAReportIsMaskedBeforeItLeaves) {
    const QString password = settings.value(Key::authPassword);
    const QString token = settings.value(Key::designToolToken);
    // The password is logged between brackets, and the shipped line must show *** in its place.
    logI(QStringLiteral("careless password[%1]").arg(password));
    ErrorReport report;
    report.errorType = QStringLiteral("ApiUnknownError");
    report.errorText = QStringLiteral("token %1 refused").arg(token);
    // The token is placed in the request body and in an X-Api-Key header. The password is in the
    // last field and again as a tag value, so masking has to reach each part of the report.
    report.request = ErrorReportRequest{QStringLiteral("http://api/x"),
                                        QStringLiteral("key=") + token,
                                        QStringLiteral("POST"),
                                        {{"X-Api-Key", token}},
                                        password};
    report.tags = {{"error_message", password}};
    di.get<ErrorReporter>().capture(report);
    pushAndWait();

    EXPECT_EQ(leaks(), QStringList());
    // Only the secret itself is replaced; the text around it is kept.
    EXPECT_TRUE(loki.requests().back().body.contains("careless password[***]"));
    const QByteArray reported = sentry.requests().back().body;
    EXPECT_TRUE(reported.contains("token *** refused"));
    EXPECT_TRUE(reported.contains("\"X-Api-Key\":\"***\""));
}

TEST_F(SecretsTest, BackEndCallsAreLoggedAndReportedWithoutTheirCredentials) {
    const QString accessToken = QStringLiteral("eyJhbGciOi.access-token-value");
    const QString brokerPassword = QStringLiteral("rabbit-pass-value");
    const QString pin = QStringLiteral("864213");
    // These values are not in the settings, so they are added to the scanned list. They appear
    // only in this request and its answer.
    secrets << accessToken << brokerPassword << pin;

    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/realms/master/protocol/openid-connect/token");
    request.url = QUrl(QStringLiteral("http://auth.local/realms/master/protocol/openid-connect/token?x=1"));
    // A Bearer token in the Authorization header and the settings' password in the form body.
    request.headers.set("Authorization", "Bearer " + accessToken.toUtf8());
    request.headers.set("Accept", "application/json");
    request.body = HttpBody::form({{"grant_type", "password"},
                                   {"username", "guest-screen-app"},
                                   {"password", settings.value(Key::authPassword)}});
    HttpResponse answer;
    answer.status = 401;
    // The answer body holds the access token, a broker password nested under rabbit_mq_config and
    // a pin. It also holds E401, a value that is not secret and that the reports must keep as
    // error_code.
    answer.body = QStringLiteral(R"({"access_token":"%1","detail":"Invalid","code":"E401",)"
                                 R"("rabbit_mq_config":{"password":"%2"},"settings_pin":"%3"})")
                      .arg(accessToken, brokerPassword, pin)
                      .toUtf8();
    const HttpError error(HttpError::Type::badResponse, request, answer, QStringLiteral("401"));

    // The compact logger logs the request, the response and the error in turn.
    CompactLogInterceptor logging(std::make_shared<HttpClientSettings>());
    await(logging.onRequest(request));
    await(logging.onResponse(request, answer));
    // The logger gets a copy, so the error handed to the two interceptors below stays as it was
    // built.
    HttpError failure = error;
    await(logging.onError(failure));
    using Size = FailedRequestInterceptor::MaxBodySize;
    // Two interceptors with different body size limits, one report each, hence the two sentry
    // requests checked below.
    FailedRequestInterceptor(Size::small, Size::small).onError(error);
    FailedRequestInterceptor(Size::never, Size::always).onError(error);
    pushAndWait();

    EXPECT_EQ(leaks(), QStringList());
    EXPECT_EQ(secretsInTheLog(), QStringList());
    ASSERT_EQ(sentry.requests().size(), 2);
    // Neither report names an Authorization header, yet both keep the server's code.
    for (const auto& sent : sentry.requests()) {
        EXPECT_FALSE(sent.body.contains("\"Authorization\"")) << sent.body.toStdString();
        EXPECT_TRUE(sent.body.contains("\"error_code\":\"E401\""));
    }
    // The request line itself still reaches the log, with only its credentials masked.
    EXPECT_TRUE(loki.requests().back().body.contains("Request <= [POST"));
}
