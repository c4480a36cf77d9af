/*
 * Runs every REST client call against the scripted server and checks each request's method,
 * target, content type, bearer header and body. Further tests cover the masking of secrets in log
 * lines and reports, errors that come without any response, the slow-request delay rule, and what
 * FailedRequestInterceptor puts into reports under each body-size policy. backEnd answers by URL
 * prefix or suffix. parsedMultipart hands a multipart body to Python's MIME parser, so the
 * encoding is judged by an independent reader.
 */
#include "ApiTest.h"
#include "AuthRestClient.h"
#include "FailedRequestInterceptor.h"
#include "HttpClientBuilder.h"
#include "HttpClientSettings.h"
#include "PayloadsRestClient.h"
#include "Registry.h"
#include "TerminalsRestClient.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QUrlQuery>

namespace {
// The answer for every call no other rule matches; its size also appears in the expected
// slow-request log line.
const QByteArray taskAnswer =
    R"({"id":"t-1","terminal_id":"pos","component_key":"plugin","relative_expiration":10,)"
    R"("method":"guest_screen_ping","status":1,"result":{},"updated_at":"u","created_at":"c"})";
// Carries a broker password and a settings PIN so the log test can check that both are masked.
const QByteArray connectAnswer =
    R"({"id":"c-1","number":7,"rabbit_mq_config":{"user":"u","password":"broker-secret","vhost":"/","host":"mq","port":"5672"},)"
    R"("config":{"data":{"settings_pin":"4321"}},"attributes":[],"tasks":[]})";
const QByteArray payloadAnswer =
    R"({"seconds_left":120,"payload":{"connection":{"terminal_id":"pos","component_name":"plugin"},"terminal_info":)"
    R"({"terminal":{"id":"t","name":"n"},"terminal_group":{"id":"g","name":"n"},"restaurant":{"name":"r","company_name":"c","address":"a"}}}})";

// Every back-end answer as a real back end would give it.
ScriptedReply backEnd(const RecordedRequest& request) {
    // The /auth/ prefix, the /connect suffix and the /payloads/ prefix are tried first; everything
    // else, task calls included, gets taskAnswer.
    if (request.target.startsWith("/auth/"))
        return ScriptedReply::json(200, tokenAnswer("tok-new"));
    if (request.target.endsWith("/connect"))
        return ScriptedReply::json(200, connectAnswer);
    if (request.target.startsWith("/payloads/"))
        return ScriptedReply::json(200, payloadAnswer);
    return ScriptedReply::json(200, taskAnswer);
}

// The fields of a multipart body as Python's standard MIME parser reads them.
QJsonArray parsedMultipart(const QByteArray& contentType, const QByteArray& body) {
    // The content type is passed as an argument and prefixed as a header line, then the body
    // follows on stdin, and the script prints each part's name and content as JSON pairs.
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys, json, email.parser, email.policy\n"
             "raw = b'Content-Type: ' + sys.argv[1].encode() + b'\\r\\n\\r\\n' + sys.stdin.buffer.read()\n"
             "message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(raw)\n"
             "print(json.dumps([[part.get_param('name', header='content-disposition'), part.get_content()]"
             " for part in message.iter_parts()]))"),
         QString::fromUtf8(contentType)});
    python.write(body);
    // Closing the write channel ends stdin so the script's read returns; waitForFinished then
    // waits with its default limit.
    python.closeWriteChannel();
    python.waitForFinished();
    // Output that is not a JSON array, as when python3 is absent or fails, gives an empty array,
    // which then fails the comparison in the test.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}
} // namespace

class EndpointsTest : public ApiTest {};

TEST_F(EndpointsTest, EveryEndpointSendsExactlyItsRequest) {
    server.setScript(backEnd);
    // tok-1 must appear as the bearer on every call except the token fetch.
    holdToken(QStringLiteral("tok-1"));
    auto& terminals = di.get<TerminalsRestClient>();
    ConnectData connect;
    connect.attributes.emplace_back(QStringLiteral("Device.os"), QStringLiteral("windows"));
    // The six calls are awaited one after another, so server.requests() lists them in the order
    // the expected table uses.
    await(di.get<AuthRestClient>().getToken(password, QStringLiteral("master"),
                                                QStringLiteral("guest-screen-app")));
    await(terminals.sendConnect(QStringLiteral("guest-screen-app"), connect, QStringLiteral("local-1")));
    await(
        terminals.sendTask(QStringLiteral("plugin"), TaskData::guestScreenPing(), QStringLiteral("pos")));
    await(terminals.getTask(QStringLiteral("t-1")));
    await(terminals.completeTask(QStringLiteral("{}"), QStringLiteral("1"), QStringLiteral("t-1")));
    // The code holds a slash, a question mark, a space and a trailing dot; it must arrive
    // percent-encoded as one path segment, a%2Fb%3Fc%20d.
    const RootPayload pairing =
        await(di.get<PayloadsRestClient>().getPayload(QStringLiteral("a/b?c d.")));
    EXPECT_EQ(pairing.payload.connection.componentName, "plugin");

    const auto& sent = server.requests();
    ASSERT_EQ(sent.size(), 6u);
    struct Expected {
        const char* method;
        const char* target;
        const char* contentType;
    };
    const std::vector<Expected> expected{
        {"POST", "/auth/realms/master/protocol/openid-connect/token", "application/x-www-form-urlencoded"},
        {"PUT", "/terminals/api/v1/terminals/local-1/components/guest-screen-app/connect",
         "application/json"},
        {"POST", "/terminals/api/v1/terminals/pos/components/plugin/tasks", "application/json"},
        {"GET", "/terminals/api/v1/tasks/t-1", ""},
        {"PUT", "/terminals/api/v1/tasks/t-1", "multipart/form-data; boundary="},
        {"GET", "/payloads/api/v1/payload/a%2Fb%3Fc%20d.", ""},
    };
    // Content types are matched by prefix, since the multipart boundary varies and an empty
    // expected type matches any header; only request 0, the token call, has no Authorization.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].target);
        EXPECT_EQ(sent[i].method.toStdString(), expected[i].method);
        EXPECT_EQ(sent[i].target.toStdString(), expected[i].target);
        EXPECT_TRUE(sent[i].header("Content-Type").startsWith(expected[i].contentType));
        EXPECT_EQ(sent[i].header("Authorization"), i == 0 ? QByteArray() : QByteArray("Bearer tok-1"));
    }

    // The token form: exactly four fields, the password surviving its punctuation.
    const QUrlQuery form(QString::fromUtf8(sent[0].body));
    const auto fields = form.queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], qMakePair(QStringLiteral("grant_type"), QStringLiteral("password")));
    EXPECT_EQ(fields[1], qMakePair(QStringLiteral("client_id"), QStringLiteral("services-cli")));
    EXPECT_EQ(fields[2], qMakePair(QStringLiteral("username"), QStringLiteral("guest-screen-app")));
    // The password is read from the raw body after password= and decoded, so its &, = and + must
    // all have been encoded; this also relies on password being the last field.
    EXPECT_EQ(QUrl::fromPercentEncoding(sent[0].body.mid(sent[0].body.indexOf("password=") + 9)), password);

    // Bodies are compared as exact text, so key order and the empty-string defaults of the ping
    // payload are part of what is checked.
    EXPECT_EQ(sent[1].body, R"({"attributes":[{"key":"Device.os","value":"windows"}]})");
    EXPECT_EQ(
        sent[2].body,
        R"({"method":"guest_screen_ping","relative_expiration":10,"payload":{"terminal_id":"","device_name":"","component_key":""}})");
    EXPECT_TRUE(sent[3].body.isEmpty());
    // The code .. throws before anything is sent, which the unchanged count of six requests
    // confirms.
    EXPECT_THROW(await(di.get<PayloadsRestClient>().getPayload(QStringLiteral(".."))),
                 std::invalid_argument);
    EXPECT_EQ(server.requests().size(), 6u);

    // The task completion body must parse into exactly the fields status and result, in that
    // order.
    const QJsonArray parts = parsedMultipart(sent[4].header("Content-Type"), sent[4].body);
    EXPECT_EQ(QJsonDocument(parts).toJson(QJsonDocument::Compact), R"([["status","1"],["result","{}"]])");
}

TEST_F(EndpointsTest, LogLinesShowEveryCallWithItsSecretsMasked) {
    // Task lookups answer 404 here so the logged error form can be checked; other calls get the
    // usual back end.
    server.setScript([](const RecordedRequest& request) {
        if (request.target.startsWith("/terminals/api/v1/tasks/"))
            return ScriptedReply::json(404, R"({"detail":"no task"})");
        return backEnd(request);
    });
    holdToken(QStringLiteral("tok-1"));
    const QString base = server.url().toString();
    await(di.get<AuthRestClient>().getToken(password, QStringLiteral("master"),
                                                QStringLiteral("guest-screen-app")));
    await(di.get<TerminalsRestClient>().sendConnect(QStringLiteral("guest-screen-app"), ConnectData(),
                                                        QStringLiteral("l")));
    EXPECT_THROW(await(di.get<TerminalsRestClient>().getTask(QStringLiteral("t-9"))), HttpError);

    const QString tokenUri = base + QStringLiteral("/auth/realms/master/protocol/openid-connect/token");
    // The outgoing token form is logged as JSON, with its password field masked.
    EXPECT_TRUE(logContains(
        QStringLiteral(
            "Request => [POST %1] headers[{content-type: application/x-www-form-urlencoded}] "
            R"(data[{"grant_type":"password","client_id":"services-cli","username":"guest-screen-app","password":"***"}])")
            .arg(tokenUri)));
    // The answer line shows the server's headers, with Content-Length equal to the raw token
    // answer's size, and both tokens masked.
    EXPECT_TRUE(logContains(
        QStringLiteral(
            "Request <= [POST %1] code[200] headers[Content-Type: application/json; Content-Length: %2] "
            R"(data[{"access_token":"***","expires_in":300,"refresh_expires_in":1800,"refresh_token":"***",)")
            .arg(tokenUri)
            .arg(tokenAnswer("tok-new").size())));
    EXPECT_TRUE(logContains(QStringLiteral(
        R"(headers[{content-type: application/json, Authorization: ***}] data[{"attributes":[]}])")));
    // Secrets nested in the connect answer, the broker password and settings_pin, are masked
    // inside the logged response body.
    EXPECT_TRUE(logContains(QStringLiteral(
        R"("rabbit_mq_config":{"user":"u","password":"***","vhost":"/","host":"mq","port":"5672"},"config":{"data":{"settings_pin":"***"}})")));
    const QString taskUri = base + QStringLiteral("/terminals/api/v1/tasks/t-9");
    // An error answer is logged on one line: the request headers, the method and URL again, the
    // status code and the body.
    EXPECT_TRUE(logContains(
        QStringLiteral(
            R"(Request <= [GET %1] ERROR 404 headers[{Authorization: ***}] [GET %1] code[404] data[{"detail":"no task"}])")
            .arg(taskUri)));
    expectNothingLeaks({password, QStringLiteral("tok-1"), QStringLiteral("tok-new"),
                        QStringLiteral("broker-secret"), QStringLiteral("4321")});
}

TEST_F(EndpointsTest, NoAnswerIsAnErrorWithoutResponse) {
    // The silent reply never answers, so the scripted server serves the receive time-out case.
    server.setScript([](const RecordedRequest&) { return ScriptedReply::silence(); });
    // A port taken from a listening server that is then closed gives a local address where
    // connections are refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();

    struct Case {
        QUrl base;
        HttpError::Type type;
        const char* logged;
    };
    for (const Case& c :
         {Case{server.url(), HttpError::Type::receiveTimeout,
               "Exception [receiveTimeout] [HttpError [receiveTimeout]: receiveTimeout exceeded 150 ms]"},
          Case{refused, HttpError::Type::connectionError,
               "Exception [connectionError] [HttpError [connectionError]: Connection refused]"}}) {
        // Only the silent server is waited out; a refusal comes well within the other limit, also on
        // a loaded machine.
        di.get<HttpClientSettings>().receiveTimeout = c.type == HttpError::Type::receiveTimeout
                                                          ? std::chrono::milliseconds(150)
                                                          : std::chrono::milliseconds(30000);
        auto client = HttpClientBuilder::instanceClient(c.base, {}, {});
        HttpRequest request;
        request.method = "GET";
        request.path = QStringLiteral("/api/v1/tasks/x");
        try {
            await(client->fetch(request));
            ADD_FAILURE() << "answered";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.type(), c.type);
            // Neither failure produced an HTTP answer, so the error must hold no response.
            EXPECT_FALSE(error.response().has_value());
        }
        EXPECT_TRUE(logContains(
            QStringLiteral("Request <= [GET %1/api/v1/tasks/x] headers[{}] ").arg(c.base.toString()) +
            QString::fromUtf8(c.logged)))
            << c.logged;
    }
}

TEST_F(EndpointsTest, SlowRequestRuleDelaysOnlyMatchingAnswers) {
    server.setScript(backEnd);
    auto& settings = di.get<HttpClientSettings>();
    // The rule text is upper case while the URL path is lower case, so /tasks/ URLs are selected
    // only if the match ignores case; matching answers are then held back 300 ms.
    settings.slowRequestsUrl = QStringLiteral("TASKS");
    settings.slowRequestsMs = 300;
    auto& terminals = di.get<TerminalsRestClient>();

    QElapsedTimer timer;
    timer.start();
    await(terminals.getTask(QStringLiteral("t-1")));
    // The timer spans the whole call, so it must show at least the 300 ms delay.
    EXPECT_GE(timer.elapsed(), 300);
    const QString taskUri = server.url().toString() + QStringLiteral("/terminals/api/v1/tasks/t-1");
    EXPECT_TRUE(logContains(QStringLiteral("Request != [GET %1] headers[Content-Type: application/json; "
                                           "Content-Length: %2] Запрос замедлен!")
                                .arg(taskUri)
                                .arg(taskAnswer.size())));

    await(terminals.sendConnect(QStringLiteral("guest-screen-app"), ConnectData(), QStringLiteral("l")));
    // The connect URL does not contain the rule text, so its answer must be logged without the
    // slow-request note.
    EXPECT_FALSE(logContains(
        QStringLiteral(
            "/connect] headers[Content-Type: application/json; Content-Length: %1] Запрос замедлен!")
            .arg(connectAnswer.size())));
}

TEST_F(EndpointsTest, FailedRequestReportsCarryContextsTagsAndBodiesByPolicy) {
    server.setScript([](const RecordedRequest&) {
        // Every call fails with 404 and a body whose detail, code and error_code fields become the
        // report's tags.
        return ScriptedReply::json(404, R"({"detail":"Код не найден","code":"NOT_FOUND","error_code":"E9"})");
    });
    holdToken(QStringLiteral("tok-1"));
    HttpRequest request;
    request.method = "PUT";
    request.path = QStringLiteral("/api/v1/tasks/t-1");
    // A 5000-character note pushes the JSON request body past the small limit; the password field
    // is there for the leak check.
    request.body = HttpBody::json(Json{{"password", "broker-secret"}, {"note", std::string(5000, 'x')}});
    // attachBearerToken adds the held tok-1, whose absence from every report is checked at the
    // end.
    auto client =
        HttpClientBuilder::instanceClient(server.url(), {}, RequestConfigureInterceptor::attachBearerToken);
    std::optional<HttpError> failure;
    try {
        await(client->fetch(request));
    } catch (const HttpError& error) {
        failure = error;
    }
    ASSERT_TRUE(failure && failure->response());

    using Size = FailedRequestInterceptor::MaxBodySize;
    // The first size argument governs the request data and the second the response body: under
    // small/small, report 0 keeps the response and drops the long request; under never/always,
    // report 1 is the second pass.
    FailedRequestInterceptor(Size::small, Size::small).onError(*failure);
    FailedRequestInterceptor(Size::never, Size::always).onError(*failure);
    ASSERT_EQ(reporter->reports.size(), 2u);
    const ErrorReport& report = reporter->reports[0];
    EXPECT_EQ(
        report.errorText,
        QStringLiteral("Failed PUT %1/api/v1/tasks/t-1,  status code: 404").arg(server.url().toString()));
    EXPECT_EQ(report.transaction, "/api/v1/tasks/t-1");
    const ErrorReportFields tags{
        {"error_message", "Код не найден"}, {"error_code", "NOT_FOUND"}, {"status_code", "404"}};
    EXPECT_EQ(report.tags, tags);
    // Only the content-type header is reported; the Authorization header is left out.
    EXPECT_EQ(report.request->headers, (ErrorReportFields{{"content-type", "application/json"}}));
    EXPECT_FALSE(report.request->data.has_value()); // over 4000 characters
    // bodySize gives the raw response size, independent of whether the body is kept.
    EXPECT_EQ(report.response->bodySize, failure->response()->body.size());
    EXPECT_TRUE(report.response->body.has_value());

    HttpResponse longAnswer = *failure->response();
    // A 5000-byte answer body exceeds the small limit, so report 2 drops it, while report 3, under
    // always, keeps it whole.
    longAnswer.body = QByteArray(5000, 'y');
    const HttpError longError(HttpError::Type::badResponse, failure->request(), longAnswer,
                              QStringLiteral("404"));
    FailedRequestInterceptor(Size::small, Size::small).onError(longError);
    FailedRequestInterceptor(Size::never, Size::always).onError(longError);
    EXPECT_FALSE(reporter->reports[2].response->body.has_value());
    EXPECT_EQ(reporter->reports[3].response->body, QString(5000, QLatin1Char('y')));
    // Under never the request data is dropped whatever its size.
    EXPECT_FALSE(reporter->reports[3].request->data.has_value());

    // A connection error carries no response; its report text is the error's own text, and the
    // report has no request part.
    FailedRequestInterceptor(Size::small, Size::small)
        .onError(
            HttpError(HttpError::Type::connectionError, request, std::nullopt, QStringLiteral("refused")));
    EXPECT_EQ(reporter->reports[4].errorText, "HttpError [connectionError]: refused");
    EXPECT_FALSE(reporter->reports[4].request.has_value());
    expectNothingLeaks({QStringLiteral("tok-1"), QStringLiteral("broker-secret")});
}
