/*
 * Tests ServiceHalvexDebug against a scripted back end that answers every request with one task.
 * The slow-request switch, URL fragment and delay together build the HttpClientSettings rule that
 * holds back matching calls. Stored settings outlive a re-created service, but the rule is rebuilt
 * only when a control changes. The log-file switch rebuilds the logger, and debug mode reads as
 * off while startupOverride is set.
 */
#include "ServiceHalvexDebug.h"

#include "ApiTest.h"
#include "FileSource.h"
#include "HttpClientSettings.h"
#include "Log.h"
#include "Logger.h"
#include "LoggerSetup.h"
#include "Registry.h"
#include "TerminalsRestClient.h"
#include "ToolsStorage.h"

namespace {
const QByteArray taskAnswer =
    R"({"id":"t-1","terminal_id":"pos","component_key":"plugin","relative_expiration":10,)"
    R"("method":"guest_screen_ping","status":1,"result":{},"updated_at":"u","created_at":"c"})";
const QString slowLine = QStringLiteral("Запрос замедлен!");
} // namespace

// The debug settings over a scripted back end whose task calls the slow-request rule can delay.
class ServiceHalvexDebugTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        di.registerLazySingleton<ServiceHalvexDebug>([] { return std::make_shared<ServiceHalvexDebug>(); });
        // Every request, whatever its path, gets taskAnswer with status 200.
        server.setScript([](const RecordedRequest&) { return ScriptedReply::json(200, taskAnswer); });
    }
    static ServiceHalvexDebug& debug() { return di.get<ServiceHalvexDebug>(); }
    static const HttpClientSettings& rule() { return di.get<HttpClientSettings>(); }
    // Whether a task call was held back by the rule (its log line says so).
    bool taskCallSlowed() {
        // Compares counts rather than presence, so lines left by earlier calls in the same test do
        // not count.
        const auto before = logLines().filter(slowLine).size();
        await(di.get<TerminalsRestClient>().getTask(QStringLiteral("t-1")));
        return logLines().filter(slowLine).size() > before;
    }
};

TEST_F(ServiceHalvexDebugTest, SlowRequestsFollowTheThreeControlsAtOnce) {
    debug().setSlowRequests(true);
    debug().setSlowRequestsUrl(QStringLiteral("tasks"));
    // The switch and the URL alone are not enough; the rule also needs a delay.
    EXPECT_FALSE(taskCallSlowed()); // no delay yet
    debug().setSlowRequestsMs(QStringLiteral("150"));
    EXPECT_EQ(rule().slowRequestsUrl, "tasks");
    EXPECT_EQ(rule().slowRequestsMs, 150);
    // The task call matches the "tasks" fragment, so it is delayed.
    EXPECT_TRUE(taskCallSlowed());

    // An empty delay becomes 0, which holds nothing back.
    debug().setSlowRequestsMs(QString());
    EXPECT_EQ(rule().slowRequestsMs, 0);
    EXPECT_FALSE(taskCallSlowed());

    for (const QString& bad :
         {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("1.5")}) {
        // Each value that is not a positive whole number clears the rule's URL, which turns the
        // rule off.
        debug().setSlowRequestsMs(bad);
        EXPECT_TRUE(rule().slowRequestsUrl.isEmpty()) << bad.toStdString();
    }
    debug().setSlowRequestsMs(QStringLiteral("150"));
    debug().setSlowRequests(false);
    // Once switched off, the rule holds nothing back, even with a valid URL and delay stored.
    EXPECT_FALSE(taskCallSlowed());
}

TEST_F(ServiceHalvexDebugTest, AfterARestartTheRuleIsOffUntilAControlChanges) {
    debug().setSlowRequests(true);
    debug().setSlowRequestsUrl(QStringLiteral("TASKS"));
    debug().setSlowRequestsMs(QStringLiteral("150"));
    // A new process: the settings survive, the rule does not.
    di.get<HttpClientSettings>() = HttpClientSettings();
    di.unregister<ServiceHalvexDebug>();
    di.registerLazySingleton<ServiceHalvexDebug>([] { return std::make_shared<ServiceHalvexDebug>(); });
    EXPECT_TRUE(debug().isSlowRequests());
    EXPECT_EQ(debug().getSlowRequestsUrl(), "TASKS");
    EXPECT_EQ(debug().getSlowRequestsMs(), "150");
    // The stored values read back unchanged, but the reset rule is not rebuilt from them.
    EXPECT_FALSE(taskCallSlowed());

    debug().setSlowRequestsUrl(debug().getSlowRequestsUrl());
    // Setting the URL to its own value counts as a change and rebuilds the rule from all three
    // stored values; "TASKS" holds back the same call that "tasks" did.
    EXPECT_TRUE(taskCallSlowed());
}

TEST_F(ServiceHalvexDebugTest, TheLogFileSwitchRebuildsTheLoggerAndTheStoredValueAppliesLater) {
    ASSERT_FALSE(LoggerSetup::isFileOn());
    logI(QStringLiteral("before the switch"));
    // Lines logged before the switch must reach the new file too.
    await(debug().switchSavedLogsInFile());
    EXPECT_TRUE(debug().isSavedLogsInFile());
    ASSERT_TRUE(LoggerSetup::isFileOn());
    // Flushed, so the file holds everything written so far before it is read.
    di.get<Logger>().file()->flush();
    EXPECT_FALSE(FileSource(LoggerSetup::logFilePath()).readLines().filter("before the switch").isEmpty());

    // The same call works as a toggle and turns the file off again.
    await(debug().switchSavedLogsInFile());
    EXPECT_FALSE(LoggerSetup::isFileOn());

    // The next start begins without the file; the stored setting applies when asked to.
    di.get<ToolsStorage>().putBool(ServiceHalvexDebug::keyCachedLogsInFile, true);
    await(debug().applySavedLogsInFile());
    EXPECT_TRUE(LoggerSetup::isFileOn());
    const auto lines = logLines().size();
    await(debug().applySavedLogsInFile()); // already on: nothing is rebuilt or replayed
    EXPECT_EQ(logLines().size(), lines);
}

TEST_F(ServiceHalvexDebugTest, DebugCountsAsDisabledUntilStartUpHasFinished) {
    debug().setDebugEnabled(true);
    // While startupOverride is set, the stored true is not reported.
    EXPECT_FALSE(debug().isDebugEnabled());
    debug().startupOverride = false;
    EXPECT_TRUE(debug().isDebugEnabled());
    debug().setDebugEnabled(false);
    EXPECT_FALSE(debug().isDebugEnabled());
    // Neither read of the setting writes a log line naming its key.
    EXPECT_TRUE(logLines().filter(ServiceHalvexDebug::keyDebugEnabled).filter("getBool").isEmpty());
}
