/*
 * Exercises Request<T> end to end against the fixture's scripted server: how error bodies turn
 * into an API error with display text and key, when a decode failure counts as an internal or a
 * network error, per-status caller rules, cancellation through the progress overlay, a 401
 * dropping the held token, and overlapping overlays. Each test scripts the server's reply, builds
 * a request through the registry `di`, sends it and awaits the ResponseDetails. CallbackTrace
 * records which callbacks fired and in what order. ToolsErrorDisplay, ToolsFlushbar and
 * ToolsProgressIndicator are read afterwards to check what the user would have seen.
 */
#include "Request.h"

#include "ApiTest.h"
#include "HttpClientSettings.h"
#include "PayloadsRestClient.h"
#include "Registry.h"
#include "ServiceAuth.h"
#include "TerminalsRestClient.h"
#include "ToolsErrorDisplay.h"
#include "ToolsFlushbar.h"
#include "ToolsProgressIndicator.h"

namespace {
// A full task body that decodes cleanly, used where a call must succeed: the delayed replies in
// the cancellation and overlay tests.
const QByteArray taskAnswer =
    R"({"id":"t","terminal_id":"pos","component_key":"plugin","relative_expiration":10,)"
    R"("method":"m","status":1,"updated_at":"u","created_at":"c"})";

// Which callbacks of a request ran, in order.
struct CallbackTrace {
    // Callback names in the order they ran, so a test can check both which callbacks fired and
    // their sequence.
    QStringList calls;

    // Appends one listener to each callback list, leaving any existing listeners in place. The
    // lambdas capture `this`, so the trace must outlive every callback the request can still run.
    template <typename T>
    void attach(Request<T>& request) {
        request.onResponse.push_back([this](const T&) { calls.push_back(QStringLiteral("response")); });
        request.onFinishWithError.push_back(
            [this](const auto&) { calls.push_back(QStringLiteral("finishWithError")); });
        request.onFinish.push_back([this](const auto&) { calls.push_back(QStringLiteral("finish")); });
    }
};

// Titles of every alert queued on the registry's error display, in queue order, so a test can
// assert exactly which alerts appeared and how many.
QStringList alertTitles() {
    QStringList titles;
    for (const auto& alert : di.get<ToolsErrorDisplay>().alerts())
        titles.push_back(alert.title);
    return titles;
}
} // namespace

class RequestTest : public ApiTest {
protected:
    // Attaches the trace before send(), so no callback can fire unrecorded, then awaits the
    // details. The request is built from the same getTask("t") call every time.
    ResponseDetails<TaskResponse> sendGetTask(RequestOptions options = {}, CallbackTrace* trace = nullptr) {
        auto request = Request<TaskResponse>::create(
            di.get<TerminalsRestClient>().getTask(QStringLiteral("t")), options);
        if (trace)
            trace->attach(*request);
        return await(request->send());
    }
};

// Every case answers 502 with a plain-text body. Key-and-text is read first from "error" and
// "error_code". A blank "error" falls back to "detail" and takes a compact rendering of the body
// as key. A non-text "error" with empty detail and null code gives the fallback text and no key. A
// non-JSON body gives the fallback text with the raw body as key, and an empty body gives neither.
TEST_F(RequestTest, ErrorBodiesGiveTheTextShownAndTheKey) {
    struct Case {
        QByteArray body;
        const char* displayText;
        std::optional<QString> key;
    };
    const std::vector<Case> cases{
        {R"({"error":"Терминал не найден","error_code":"E1"})", "Терминал не найден", QStringLiteral("E1")},
        {R"({"error":"  ","detail":"Код устарел"})", "Код устарел",
         QStringLiteral("{error:   , detail: Код устарел}")},
        {R"({"error":5,"detail":"","error_code":null})", "Что-то пошло не так", std::nullopt},
        {"Bad Gateway", "Что-то пошло не так", QStringLiteral("Bad Gateway")},
        {"", "Что-то пошло не так", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // Captures `c` by reference; this is valid because each script is replaced before the loop
        // moves on.
        server.setScript([&](const RecordedRequest&) { return ScriptedReply::text(502, c.body); });
        // Removes the previous case's alert so that title() and debugMessage() refer to this
        // case's alert.
        di.get<ToolsErrorDisplay>().dismiss();
        const auto details = sendGetTask();
        ASSERT_TRUE(details.apiError.has_value());
        EXPECT_EQ(details.apiError->displayText(), QString::fromUtf8(c.displayText));
        EXPECT_EQ(details.apiError->key(), c.key);
        EXPECT_EQ(di.get<ToolsErrorDisplay>().title(), QString::fromUtf8(c.displayText));
        EXPECT_EQ(di.get<ToolsErrorDisplay>().debugMessage(), details.apiError->toString());
    }
}

// A 400 whose error_code is a number fails decoding of the error body. That lands in
// unhandledError rather than apiError, is logged and reported, and shows only the fallback alert.
TEST_F(RequestTest, ANumericErrorCodeIsAnInternalFailure) {
    server.setScript(
        [](const RecordedRequest&) { return ScriptedReply::json(400, R"({"error":"x","error_code":5})"); });
    CallbackTrace trace;
    const auto details = sendGetTask({}, &trace);
    ASSERT_TRUE(details.unhandledError.has_value());
    EXPECT_EQ(details.unhandledError->toString(), "error_code: expected a text, got 5");
    EXPECT_TRUE(logContains(QStringLiteral(
        "RequestBase catchInternalError \n\nException[\nerror_code: expected a text, got 5\n]")));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Что-то пошло не так")});
    // The response callback never runs; finishWithError precedes finish.
    EXPECT_EQ(trace.calls, (QStringList{QStringLiteral("finishWithError"), QStringLiteral("finish")}));
    QStringList reported;
    for (const auto& report : reporter->reports)
        reported.push_back(report.errorText);
    EXPECT_TRUE(reported.contains(QStringLiteral("error_code: expected a text, got 5")));
}

// The 404 handler replaces the default alert only for its own status. A 500 with the same body
// skips the handler and falls back to the default alert built from "detail". Token handling is
// switched off so only status rules decide.
TEST_F(RequestTest, ACallerRuleForItsCodeReplacesTheDefaultRule) {
    for (const int status : {404, 500}) {
        // `status` is captured by reference and read during this iteration's await, while it still
        // holds this pass's value.
        server.setScript([&](const RecordedRequest&) {
            return ScriptedReply::json(status, R"({"detail":"Код не найден"})");
        });
        di.get<ToolsErrorDisplay>().dismiss();
        auto request = Request<RootPayload>::create(
            di.get<PayloadsRestClient>().getPayload(QStringLiteral("123")), {.isAutoCatchTokenError = false});
        QStringList handled;
        request->onErrorApi([&](const RequestException& error) { handled.push_back(error.displayText()); },
                            404);
        await(request->send());
        if (status == 404) {
            EXPECT_EQ(handled, QStringList{QStringLiteral("Код не найден")});
            EXPECT_FALSE(di.get<ToolsErrorDisplay>().hasAlert());
        } else {
            EXPECT_TRUE(handled.isEmpty());
            EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Код не найден")});
        }
    }
}

// A time-out, an answer that fails to decode, and a refused connection all land in networkError.
// Each is reported once, and the callbacks run finishWithError then finish. With default errors,
// one connection alert appears whose debug message is the error text. Without them, neither an
// alert nor a toast is shown.
TEST_F(RequestTest, CallsWithoutAUsableAnswerAreNetworkFailures) {
    // Listening and then closing yields a loopback port that nothing is listening on, for the
    // refused case.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 refusedPort = closed.serverPort();
    closed.close();

    struct Case {
        const char* name;
        ScriptedReply reply;
        const char* error;
    };
    const std::vector<Case> cases{
        {"time-out", ScriptedReply::silence(), "HttpError [receiveTimeout]"},
        {"undecodable answer", ScriptedReply::json(200, R"({"id":"t"})"),
         "terminal_id: expected a text, got nothing"},
        {"refused", ScriptedReply(), "HttpError [connectionError]"},
    };
    for (const bool defaults : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (defaults ? " with default errors" : " without"));
            server.setScript([&](const RecordedRequest&) { return c.reply; });
            // Only the silent server is waited out: any answer comes well within the other limit,
            // also on a loaded machine.
            const bool silent = QString::fromUtf8(c.name) == QStringLiteral("time-out");
            // The client reads this limit when it is built, which is why it is recreated below
            // after the change.
            di.get<HttpClientSettings>().receiveTimeout =
                silent ? std::chrono::milliseconds(150) : std::chrono::milliseconds(30000);
            // Only the refused case points Config at the closed port. Because it is last in the
            // list, the earlier cases of the same pass still reach the scripted server.
            if (QString::fromUtf8(c.name) == QStringLiteral("refused")) {
                auto settings = std::make_shared<TestConfig>(
                    QUrl(QStringLiteral("http://127.0.0.1:%1").arg(refusedPort)));
                di.registerSingleton<Config>(settings);
            }
            // A client of its own, built with that limit.
            di.unregister<TerminalsRestClient>();
            // Recreating the client also makes it pick up a Config replaced just above.
            di.registerLazySingleton<TerminalsRestClient>(&TerminalsRestClient::create);
            di.get<ToolsErrorDisplay>().dismiss();
            // Clearing the reports makes the size check count only this call's report.
            reporter->reports.clear();
            CallbackTrace trace;
            const auto details = sendGetTask({.isShowDefaultErrors = defaults}, &trace);
            ASSERT_TRUE(details.networkError.has_value());
            EXPECT_TRUE(details.networkError->toString().contains(QString::fromUtf8(c.error)))
                << details.toString().toStdString();
            EXPECT_EQ(trace.calls,
                      (QStringList{QStringLiteral("finishWithError"), QStringLiteral("finish")}));
            EXPECT_EQ(reporter->reports.size(), 1u);
            if (defaults) {
                EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Не удалось подключиться к интернету")});
                EXPECT_EQ(di.get<ToolsErrorDisplay>().debugMessage(), details.networkError->toString());
            } else {
                EXPECT_FALSE(di.get<ToolsErrorDisplay>().hasAlert());
                EXPECT_FALSE(di.get<ToolsFlushbar>().isVisible());
            }
        }
        // Points Config back at the scripted server and rebuilds the client before the next pass,
        // whose first case needs the server again.
        di.registerSingleton<Config>(std::make_shared<TestConfig>(server.url()));
        di.unregister<TerminalsRestClient>();
        di.registerLazySingleton<TerminalsRestClient>(&TerminalsRestClient::create);
    }
}

// Cancelling through the overlay's back action resolves the call as skipped with "Was Skip". No
// callbacks run and no alert appears, yet the server still receives and answers the call.
TEST_F(RequestTest, ACancelledRequestReturnsWasSkipAndRunsNothing) {
    server.setScript([](const RecordedRequest&) {
        ScriptedReply reply = ScriptedReply::json(200, taskAnswer);
        reply.delay = std::chrono::milliseconds(200);
        return reply;
    });
    auto& progress = di.get<ToolsProgressIndicator>();
    auto request = Request<TaskResponse>::create(di.get<TerminalsRestClient>().getTask(QStringLiteral("t")));
    CallbackTrace trace;
    trace.attach(*request);
    request->withProgressDialog();
    auto sending = request->send();
    // The overlay is already up before the send task is awaited, so backAction here cancels a call
    // that is still in flight.
    EXPECT_TRUE(progress.isVisible());
    progress.backAction();
    const auto details = await(std::move(sending));
    EXPECT_TRUE(details.isSkipped());
    EXPECT_EQ(details.unhandledError->toString(), "Was Skip");
    EXPECT_TRUE(trace.calls.isEmpty());
    EXPECT_FALSE(di.get<ToolsErrorDisplay>().hasAlert());
    EXPECT_TRUE(waitUntil([&] { return !progress.isVisible(); }));
    EXPECT_EQ(server.requests().size(), 1u); // the call itself ran to its end
}

// On a 401 while a token is held, the token set is removed and every clear-app hook runs exactly
// once. With default errors, a sign-in alert is queued ahead of the API error's alert. Without
// them, only a sign-in toast appears.
TEST_F(RequestTest, A401WithAHeldTokenDropsTokenAndPairingBeforeTheErrorIsShown) {
    server.setScript(
        [](const RecordedRequest&) { return ScriptedReply::json(401, R"({"error":"Доступ запрещён"})"); });
    for (const bool defaults : {false, true}) {
        SCOPED_TRACE(defaults ? "with default errors" : "without");
        // A new ServiceAuth drops the hook added in the previous pass, so pairingCleared counts
        // only this pass's clear.
        di.registerSingleton(std::make_shared<ServiceAuth>()); // fresh hooks
        holdToken(QStringLiteral("tok-1"));
        int pairingCleared = 0;
        di.get<ServiceAuth>().addClearAppHook([&] { ++pairingCleared; });
        // Closing the toast ensures a toast left from the previous pass cannot satisfy this pass's
        // checks.
        di.get<ToolsFlushbar>().close();

        const auto details = sendGetTask({.isShowDefaultErrors = defaults});
        EXPECT_EQ(details.apiError->displayText(), "Доступ запрещён");
        EXPECT_FALSE(di.get<ServiceAuth>().authData().has_value());
        EXPECT_EQ(pairingCleared, 1);
        if (defaults) {
            EXPECT_EQ(alertTitles(), (QStringList{QStringLiteral("Не удалось войти в аккаунт"),
                                                  QStringLiteral("Доступ запрещён")}));
            EXPECT_FALSE(di.get<ToolsFlushbar>().isVisible());
        } else {
            EXPECT_EQ(di.get<ToolsFlushbar>().text(), "Не удалось войти в аккаунт");
            EXPECT_FALSE(di.get<ToolsErrorDisplay>().hasAlert());
        }
    }
    // Without automatic token handling the token stays.
    holdToken(QStringLiteral("tok-1"));
    // With token handling off, the same 401 leaves the token in place.
    sendGetTask({.isAutoCatchTokenError = false, .isShowDefaultErrors = false});
    EXPECT_TRUE(di.get<ServiceAuth>().isContainsToken());
}

// Two overlay entries overlap: "slow" is answered after 1500 ms and "quick" at once. When quick
// ends, only its own entry goes and the overlay stays up. It hides only once slow ends, and slow's
// show callback runs once.
TEST_F(RequestTest, TheOverlayStaysUpUntilTheLastOverlappingRequestEnds) {
    server.setScript([](const RecordedRequest& request) {
        ScriptedReply reply = ScriptedReply::json(200, taskAnswer);
        // Late enough that the quick one ends first also on a loaded machine, within the 3 s limit.
        reply.delay =
            request.target.endsWith("/slow") ? std::chrono::milliseconds(1500) : std::chrono::milliseconds(0);
        return reply;
    });
    auto& progress = di.get<ToolsProgressIndicator>();
    auto quick =
        Request<TaskResponse>::create(di.get<TerminalsRestClient>().getTask(QStringLiteral("quick")));
    auto slow = Request<TaskResponse>::create(di.get<TerminalsRestClient>().getTask(QStringLiteral("slow")));
    quick->withProgressDialog();
    slow->withProgressDialog();
    int shown = 0;
    slow->onShowProgress.push_back([&] { ++shown; });
    auto slowSending = slow->send();
    await(quick->send());
    // The entry count is polled because the indicator drops an ended entry only after its hide
    // delay.
    EXPECT_TRUE(waitUntil([&] { return progress.requests().size() == 1; }));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_TRUE(await(std::move(slowSending)).data.has_value());
    EXPECT_TRUE(waitUntil([&] { return !progress.isVisible(); }));
    EXPECT_EQ(shown, 1);
}
