/*
 * Tests the token-refresh path of the API clients against TokenBackEnd, a scripted server that
 * accepts only one bearer token and can make the token service fail. Parallel 401s must share one
 * token fetch and be repeated with the new token. A repeat that fails again is passed on without a
 * second fetch, and a 401 without a held token is not healed. Further tests cover how a rejected
 * fetch is reported and clears the pairing, which token-service answers clear it, and which 401s
 * reach the compact log.
 */
#include "ApiTest.h"
#include "PayloadsRestClient.h"
#include "Registry.h"
#include "Request.h"
#include "ServiceAuth.h"
#include "TerminalsRestClient.h"
#include "ToolsFlushbar.h"

namespace {
const QByteArray taskAnswer =
    R"({"id":"t","terminal_id":"pos","component_key":"plugin","relative_expiration":10,)"
    R"("method":"m","status":1,"updated_at":"u","created_at":"c"})";

// A back end whose business calls accept only `validToken`; the token service hands it out unless
// it is told to reject.
struct TokenBackEnd {
    // A request whose Authorization header differs from this exact value, the held tok-1 included,
    // gets 401.
    QByteArray validToken = "Bearer tok-2";
    // The token service's answer in place of a token, if any.
    std::optional<ScriptedReply> tokenFailure;

    ScriptedReply operator()(const RecordedRequest& request) const {
        if (request.target.startsWith("/auth/"))
            return tokenFailure.value_or(ScriptedReply::json(200, tokenAnswer(QStringLiteral("tok-2"))));
        if (request.header("Authorization") != validToken)
            return ScriptedReply::json(401, R"({"detail":"token expired"})");
        // Payload calls with the right token still answer 404, so a healed payload call ends in a
        // 404 error.
        if (request.target.startsWith("/payloads/"))
            return ScriptedReply::json(404, R"({"detail":"no such code"})");
        return ScriptedReply::json(200, taskAnswer);
    }
};
} // namespace

class RefreshTokenTest : public ApiTest {
protected:
    // Each request to a target under /auth/ is one token fetch.
    std::size_t tokenFetches() const { return server.requestsTo("/auth/").size(); }
};

TEST_F(RefreshTokenTest, ParallelUnauthorisedCallsShareOneTokenFetch) {
    server.setScript(TokenBackEnd());
    holdToken(QStringLiteral("tok-1"));
    auto& terminals = di.get<TerminalsRestClient>();
    // Both calls are started before either is awaited, so both meet a 401 with tok-1 before any
    // refresh has finished.
    auto first = terminals.getTask(QStringLiteral("a"));
    auto second = terminals.getTask(QStringLiteral("b"));
    EXPECT_EQ(await(std::move(first)).id, "t");
    EXPECT_EQ(await(std::move(second)).id, "t");

    EXPECT_EQ(tokenFetches(), 1u);
    const auto calls = server.requestsTo("/terminals/");
    // Four terminal calls: each of the two targets once with tok-1 and once, repeated, with tok-2.
    ASSERT_EQ(calls.size(), 4u);
    std::map<QByteArray, std::vector<QByteArray>> tokensByTarget;
    for (const auto& call : calls)
        tokensByTarget[call.target].push_back(call.header("Authorization"));
    for (const auto& [target, tokens] : tokensByTarget)
        EXPECT_EQ(tokens, (std::vector<QByteArray>{"Bearer tok-1", "Bearer tok-2"})) << target.toStdString();
    EXPECT_EQ(di.get<ServiceAuth>().authData()->accessToken, "tok-2");
    EXPECT_TRUE(logContains(QStringLiteral("[RefreshTokenInterceptor] Repeat request after refresh token ")));
    EXPECT_TRUE(logContains(
        QStringLiteral("[RefreshTokenInterceptor] Repeat request on error, because token changed ")));
    expectNothingLeaks({password, QStringLiteral("tok-1"), QStringLiteral("tok-2")});
}

TEST_F(RefreshTokenTest, ARepeatThatFailsAgainIsPassedOnWithoutASecondFetch) {
    TokenBackEnd backEnd;
    // No token is ever accepted, so the repeat with tok-2 also gets 401.
    backEnd.validToken = "Bearer never";
    server.setScript(backEnd);
    holdToken(QStringLiteral("tok-1"));
    try {
        await(di.get<TerminalsRestClient>().getTask(QStringLiteral("a")));
        ADD_FAILURE() << "answered";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.response()->status, 401);
        EXPECT_EQ(error.request().headers.value("Authorization"), "Bearer tok-2"); // the repeat's error
    }
    // The second 401 starts no further fetch: one token call and two business calls in all.
    EXPECT_EQ(tokenFetches(), 1u);
    EXPECT_EQ(server.requestsTo("/terminals/").size(), 2u);
}

TEST_F(RefreshTokenTest, WithoutATokenSetA401IsPassedOnUnchanged) {
    server.setScript(TokenBackEnd());
    // With no token held, the 401 is thrown as it came and no token fetch is made.
    EXPECT_THROW(await(di.get<PayloadsRestClient>().getPayload(QStringLiteral("123"))), HttpError);
    EXPECT_EQ(tokenFetches(), 0u);
    EXPECT_EQ(server.requestsTo("/payloads/").size(), 1u);
}

TEST_F(RefreshTokenTest, ARejectedFetchIsReportedAndTheFirstErrorReachesTheRequest) {
    TokenBackEnd backEnd;
    // The token service rejects the fetch with 401, so the business call's 401 cannot be healed.
    backEnd.tokenFailure = ScriptedReply::json(401, R"({"error":"invalid_grant"})");
    server.setScript(backEnd);
    holdToken(QStringLiteral("tok-1"));
    int pairingCleared = 0;
    di.get<ServiceAuth>().addClearAppHook([&] { ++pairingCleared; });

    auto request = Request<TaskResponse>::create(di.get<TerminalsRestClient>().getTask(QStringLiteral("a")),
                                                 {.isShowDefaultErrors = false});
    const auto details = await(request->send());
    ASSERT_TRUE(details.apiError.has_value());
    EXPECT_EQ(details.apiError->response().status, 401);
    // The display text comes from the business call's detail field, not from the token service's
    // error.
    EXPECT_EQ(details.apiError->displayText(), "token expired");
    EXPECT_EQ(tokenFetches(), 1u);
    EXPECT_TRUE(logContains(QStringLiteral("[RefreshTokenInterceptor] Failed refresh token ") +
                            server.url().toString()));

    // The fetch's rejection is reported, then the business call's 401 (by the request).
    QStringList reported;
    for (const auto& report : reporter->reports)
        reported.push_back(report.errorText);
    EXPECT_TRUE(reported.filter(QStringLiteral("RequestException displayText[invalid_grant]")).size() == 1)
        << reported.join('\n').toStdString();
    EXPECT_EQ(reported.filter(QStringLiteral("/terminals/api/v1/tasks/a,  status code: 401")).size(), 1);
    // The token call's form went into its report with the password masked.
    EXPECT_EQ(
        reported
            .filter(QStringLiteral("/auth/realms/master/protocol/openid-connect/token,  status code: 401"))
            .size(),
        1);
    // The request drops the token and the pairing, and says so in the message bar.
    EXPECT_FALSE(di.get<ServiceAuth>().authData().has_value());
    // The pairing is cleared exactly once, though both the fetch and the request failed.
    EXPECT_EQ(pairingCleared, 1);
    EXPECT_EQ(di.get<ToolsFlushbar>().text(), "Не удалось войти в аккаунт");
    EXPECT_EQ(di.get<ToolsFlushbar>().color(), ToolsFlushbar::errorColor);
    expectNothingLeaks({password, QStringLiteral("tok-1")});
}

TEST_F(RefreshTokenTest, OnlyATokenServiceThatRefusesTheAccountClearsThePairing) {
    struct Case {
        const char* name;
        ScriptedReply answer;
        bool cleared;
    };
    const std::vector<Case> cases{
        {"refused with 401", ScriptedReply::json(401, R"({"error":"invalid_client"})"), true},
        {"refused with 400", ScriptedReply::json(400, R"({"error":"invalid_grant"})"), true},
        {"token service failing", ScriptedReply::json(503, R"({"error":"unavailable"})"), false},
        {"token service silent", ScriptedReply::silence(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TokenBackEnd backEnd;
        backEnd.tokenFailure = c.answer;
        server.setScript(backEnd);
        // A fresh ServiceAuth per case drops the previous case's hooks and token, so each count
        // starts at zero.
        di.registerSingleton(std::make_shared<ServiceAuth>()); // fresh hooks
        holdToken(QStringLiteral("tok-1"));
        int pairingCleared = 0;
        di.get<ServiceAuth>().addClearAppHook([&] { ++pairingCleared; });

        auto request = Request<TaskResponse>::create(
            di.get<TerminalsRestClient>().getTask(QStringLiteral("a")), {.isShowDefaultErrors = false});
        const auto details = await(request->send());
        ASSERT_TRUE(details.apiError.has_value());
        EXPECT_EQ(details.apiError->response().status, 401);
        // Only a 401 or 400 from the token service clears the pairing and the token; a 503 or no
        // answer keeps both, while the business call's 401 still reaches the request.
        EXPECT_EQ(pairingCleared, c.cleared ? 1 : 0);
        EXPECT_EQ(di.get<ServiceAuth>().isContainsToken(), !c.cleared);
    }
}

TEST_F(RefreshTokenTest, TheCompactLogSeesA401OnlyWhereItRunsBeforeTheHealing) {
    server.setScript(TokenBackEnd());
    holdToken(QStringLiteral("tok-1"));
    EXPECT_THROW(await(di.get<PayloadsRestClient>().getPayload(QStringLiteral("123"))),
                 HttpError); // healed, then 404
    // The payload call's 401 is healed before the compact log sees it, so only the final 404
    // appears there as an error.
    EXPECT_FALSE(logContains(QStringLiteral("/payloads/api/v1/payload/123] ERROR 401")));
    EXPECT_TRUE(logContains(QStringLiteral("/payloads/api/v1/payload/123] ERROR 404")));

    // tok-1 is held again since the payload call left tok-2 in place; the terminals task call must
    // then log the 401 it got before its repeat.
    holdToken(QStringLiteral("tok-1"));
    await(di.get<TerminalsRestClient>().getTask(QStringLiteral("a")));
    EXPECT_TRUE(logContains(QStringLiteral("/terminals/api/v1/tasks/a] ERROR 401")));
}
