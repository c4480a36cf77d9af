/*
 * Tests ServiceAuth on top of the fixture's scripted token endpoint and storage. Covered here:
 * when a token counts as held, and that a fetched token set is persisted before the awaiting
 * caller resumes and logged with both tokens masked. Also covered: survival across new instances,
 * removal by clearApp together with its hooks, failed fetches leaving the held set untouched,
 * cancellation through the overlay, and a stored set that no longer decodes.
 */
#include "ServiceAuth.h"

#include "ApiTest.h"
#include "AuthRestClient.h"
#include "Failure.h"
#include "HttpClientBuilder.h"
#include "Registry.h"
#include "ToolsProgressIndicator.h"
#include "ToolsStorage.h"

#include <QElapsedTimer>
#include <QTest>

class ServiceAuthTest : public ApiTest {
protected:
    static ServiceAuth& auth() { return di.get<ServiceAuth>(); }
    // The raw stored text under the auth key, or nullopt when nothing is stored.
    static std::optional<QString> stored() {
        return di.get<ToolsStorage>().getStringNullable(ServiceAuth::keyStorageAuthData);
    }
};

TEST_F(ServiceAuthTest, ATokenIsHeldWhenEitherTokenIsNonEmpty) {
    EXPECT_FALSE(auth().isContainsToken());
    struct Case {
        const char* access;
        const char* refresh;
        bool held;
    };
    // Either token being non-empty is enough; only both empty means no token is held.
    for (const Case& c : {Case{"", "", false}, Case{"", "r", true}, Case{"a", "", true}}) {
        AuthData data = tokenSet(QStringLiteral("x"));
        data.accessToken = QString::fromUtf8(c.access);
        data.refreshToken = QString::fromUtf8(c.refresh);
        auth().setAuthData(data);
        EXPECT_EQ(auth().isContainsToken(), c.held) << c.access << "/" << c.refresh;
    }
}

// Reading storage inside the coroutine right after co_await proves the set was written before the
// caller resumed, not merely by the end of the test.
TEST_F(ServiceAuthTest, AFetchedTokenSetIsStoredBeforeTheCallerResumesAndLoggedMasked) {
    server.setScript([](const RecordedRequest&) {
        return ScriptedReply::json(200, tokenAnswer(QStringLiteral("tok-9")));
    });
    std::optional<QString> storedWhenDone;
    const AuthData data = await([&]() -> QCoro::Task<AuthData> {
        AuthData fetched = co_await auth().getNewToken(false);
        storedWhenDone = stored();
        co_return fetched;
    }());
    EXPECT_EQ(data.accessToken, "tok-9");
    EXPECT_EQ(storedWhenDone, QString::fromUtf8(tokenAnswer(QStringLiteral("tok-9"))));
    EXPECT_TRUE(logContains(QStringLiteral(
        "[ServiceAuth.setAuthData] Вызван {access_token: ***, expires_in: 300, refresh_expires_in: 1800, "
        "refresh_token: ***, token_type: Bearer, not-before-policy: 0, session_state: s-1, scope: profile "
        "email}")));

    // A restart restores it; clearApp removes it together with what the hooks clear.
    ServiceAuth restarted;
    // A separate instance reading the same storage stands in for a restart.
    restarted.init();
    EXPECT_EQ(restarted.authData()->accessToken, "tok-9");
    bool pairingCleared = false;
    auth().addClearAppHook([&] { pairingCleared = true; });
    // clearApp runs the added hook, empties storage, and logs the auth data being set to null.
    auth().clearApp();
    EXPECT_TRUE(pairingCleared);
    EXPECT_FALSE(stored().has_value());
    ServiceAuth afterClear;
    afterClear.init();
    EXPECT_FALSE(afterClear.authData().has_value());
    EXPECT_TRUE(logContains(QStringLiteral("[ServiceAuth.setAuthData] Вызван null")));
    expectNothingLeaks({password, QStringLiteral("tok-9")});
}

TEST_F(ServiceAuthTest, AFailedFetchFailsTheCallerAndKeepsTheTokenSet) {
    holdToken(QStringLiteral("tok-1"));
    struct Case {
        ScriptedReply reply;
        const char* error;
    };
    // An error status fails with a RequestException carrying the server's error text. A 200
    // missing required fields fails decoding. In both cases the held token and its stored copy
    // stay as they were.
    for (const Case& c : {Case{ScriptedReply::json(401, R"({"error":"invalid_grant"})"),
                               "RequestException displayText[invalid_grant]"},
                          Case{ScriptedReply::json(200, R"({"access_token":"tok-2"})"),
                               "expires_in: expected a whole number"}}) {
        server.setScript([&](const RecordedRequest&) { return c.reply; });
        try {
            await(auth().getNewToken(false));
            ADD_FAILURE() << "fetched";
        } catch (const std::exception& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QString::fromUtf8(c.error)))
                << error.what();
        }
        EXPECT_EQ(auth().authData()->accessToken, "tok-1");
    }
    EXPECT_EQ(stored(), tokenSet(QStringLiteral("tok-1")).toJsonString());

    // A connection failure reaches the caller as the HTTP error itself.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    // Replacing the auth client with one aimed at a closed port makes the HttpError reach the
    // caller directly, without being wrapped.
    di.registerLazySingleton<AuthRestClient>([refused] {
        return std::make_shared<AuthRestClient>(HttpClientBuilder::instanceClient(refused, {}, {}));
    });
    try {
        await(auth().getNewToken(false));
        ADD_FAILURE() << "fetched";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.type(), HttpError::Type::connectionError);
    }
    EXPECT_EQ(auth().authData()->accessToken, "tok-1");
}

// The answer is delayed by 1000 ms. Cancelling the cancelable overlay must end the wait with a
// TextError "Was Skip" well before that. The late answer that arrives afterwards must not be
// stored.
TEST_F(ServiceAuthTest, CancellingTheOverlayEndsTheWaitAtOnceWithWasSkip) {
    server.setScript([](const RecordedRequest&) {
        ScriptedReply reply = ScriptedReply::json(200, tokenAnswer(QStringLiteral("late")));
        reply.delay = std::chrono::milliseconds(1000);
        return reply;
    });
    auto& progress = di.get<ToolsProgressIndicator>();
    QElapsedTimer timer;
    timer.start();
    auto fetch = auth().getNewToken(true);
    ASSERT_TRUE(progress.isVisible());
    EXPECT_TRUE(progress.requests().front().isCancelable);
    progress.backAction();
    try {
        await(std::move(fetch));
        ADD_FAILURE() << "fetched";
    } catch (const TextError& error) {
        EXPECT_STREQ(error.what(), "Was Skip");
    }
    // 800 ms leaves a margin below the 1000 ms reply delay.
    EXPECT_LT(timer.elapsed(), 800); // not held until the answer comes
    // The late answer is discarded: no token is stored.
    QTest::qWait(1200);
    EXPECT_FALSE(auth().authData().has_value());
}

// A stored token set that fails to decode is logged and dropped by init() without throwing.
TEST_F(ServiceAuthTest, AStoredTokenSetThatNoLongerDecodesIsDroppedWithoutStoppingStartUp) {
    di.get<ToolsStorage>().putString(ServiceAuth::keyStorageAuthData,
                                     QStringLiteral(R"({"access_token":1})"));
    ServiceAuth restored;
    EXPECT_NO_THROW(restored.init());
    EXPECT_FALSE(restored.authData().has_value());
    EXPECT_TRUE(logContains(QStringLiteral("stored token set does not decode, starting without a token")));
}
