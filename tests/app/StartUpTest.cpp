/*
 * Runs the whole start-up through App::start on the ServiceTest fixture's di container and checks
 * its effects. Launch arguments are decoded into a pairing payload, which must be stored before
 * the UI callback runs and must outlive a restart. Clearing the app must drop both the token and
 * the pairing. Request error texts must follow the build config's translations, and no secret may
 * reach the log ring, the log file, the console or the settings file. A last test checks which
 * ping periods ConfigProduct accepts from deployment settings.
 */
#include "App.h"
#include "ConfigProduct.h"
#include "LoggerSetup.h"
#include "Registry.h"
#include "RequestTexts.h"
#include "ServiceAppContext.h"
#include "ServiceAuth.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"
#include "TestEnvironment.h"
#include "ToolsStorage.h"

#include <QFile>
#include <QTemporaryFile>
#include <unistd.h>

namespace {
// A complete pairing payload; the first test expects its connection part to be echoed in the log
// after "step2 payload".
const QString validPayload = QStringLiteral(
    R"({"connection":{"terminal_id":"pos-7","component_name":"plugin"},"terminal_info":{"terminal":{"id":"t","name":"Касса"},)"
    R"("terminal_group":{"id":"g","name":"Зал"},"restaurant":{"name":"Кафе","company_name":"ООО","address":"Адрес"}}})");

// Each start gets a fresh ConfigProduct over deployment settings loaded from an empty path.
std::shared_ptr<Config> productConfig() {
    return std::make_shared<ConfigProduct>(DeploymentSettings::load(QString()));
}

// Collects what the process writes to stderr while it lives.
class StderrCapture {
public:
    // stderr is flushed first so text buffered before the swap does not land in the capture. fd 2
    // is then pointed at the temporary file, and the old descriptor is kept in m_saved to put back
    // later.
    StderrCapture() {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(2);
        dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    // Restores fd 2 first so all captured text is flushed into the file. It then reads through a
    // new QFile by name, because writes through fd 2 share the temporary file's offset and leave
    // it at the end.
    QString text() {
        restore();
        QFile file(m_file.fileName());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

private:
    // Both text() and the destructor call this; the m_saved guard makes every call after the first
    // do nothing.
    void restore() {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    // -1 means fd 2 is not redirected.
    int m_saved = -1;
};
} // namespace

class StartUpTest : public ServiceTest {};

// Each case gives the arguments, whether a payload should come out, and a log fragment that must
// appear. The cases cover no arguments, text that is not JSON, a JSON array instead of an object,
// and an object missing connection.terminal_id, whose message names that path.
TEST_F(StartUpTest, LaunchArgumentsAreReadAsAPairingPayload) {
    struct Case {
        QStringList args;
        bool decoded;
        const char* logged;
    };
    const std::vector<Case> cases{
        {{}, false, "Args is empty skip"},
        {validPayload.split(QLatin1Char(' ')), true,
         "step2 payload {\"connection\":{\"terminal_id\":\"pos-7\""},
        {{QStringLiteral("not"), QStringLiteral("json")}, false, "Error parse args"},
        {{QStringLiteral("[1,2]")}, false, "Error parse args"},
        {{QStringLiteral("{\"connection\":{}}")},
         false,
         "connection.terminal_id: expected a text, got nothing"},
    };
    // The expected log text is streamed with each failure so the failing case can be told apart.
    for (const auto& c : cases) {
        EXPECT_EQ(App::tryParsePayloadData(c.args).has_value(), c.decoded) << c.logged;
        EXPECT_TRUE(logContains(QString::fromUtf8(c.logged))) << c.logged;
    }
}

TEST_F(StartUpTest, APayloadIsStoredBeforeTheUiStartsAndTheTerminalIdSurvivesARestart) {
    bool pairedWhenUiStarted = false;
    // The callback runs where the UI would start, so it records whether the pairing, with
    // secondsLeft at 1, was already in ServicePayloads at that moment.
    await(App::start(productConfig(), {validPayload}, [&] {
        const auto& pairing = di.get<ServicePayloads>().data();
        pairedWhenUiStarted =
            pairing && pairing->secondsLeft == 1 && pairing->payload.connection.terminalId == "pos-7";
    }));
    EXPECT_TRUE(pairedWhenUiStarted);
    EXPECT_FALSE(di.get<ServiceAppContext>().context()); // registered; no context until the first one arrives
    const QString terminalId = di.get<ServiceTerminals>().terminalId();
    EXPECT_FALSE(terminalId.isEmpty());
    // Storage is flushed before di.reset() so the payload and terminal id are on disk for the
    // second start.
    await(di.get<ToolsStorage>().flush());

    // Dropping every service makes the next App::start rebuild them from storage, as after a
    // restart.
    di.reset();
    bool uiStarted = false;
    // A payload that fails to parse neither stops the start nor replaces the stored pairing or
    // terminal id.
    await(App::start(productConfig(), {QStringLiteral("garbage")}, [&] { uiStarted = true; }));
    EXPECT_TRUE(uiStarted); // garbage on the command line does not stop the start
    EXPECT_TRUE(logContains(QStringLiteral("Error parse args")));
    EXPECT_EQ(di.get<ServiceTerminals>().terminalId(), terminalId);
    ASSERT_TRUE(di.get<ServicePayloads>().data()); // the stored pairing is kept
    EXPECT_EQ(di.get<ServicePayloads>().data()->payload.connection.terminalId, "pos-7");
}

TEST_F(StartUpTest, ClearAppDropsTheTokenAndThePairing) {
    await(App::start(productConfig(), {validPayload}, [] {}));
    auto& auth = di.get<ServiceAuth>();
    AuthData token;
    token.accessToken = QStringLiteral("held-token");
    auth.setAuthData(token);
    ASSERT_TRUE(di.get<ServicePayloads>().data());
    // clearApp must remove the auth data, the in-memory pairing and the stored payload key,
    // checked in that order below.
    auth.clearApp();
    EXPECT_FALSE(auth.authData());
    EXPECT_FALSE(di.get<ServicePayloads>().data());
    EXPECT_FALSE(di.get<ToolsStorage>().getStringNullable(ServicePayloads::keyPayload));
}

TEST_F(StartUpTest, RequestErrorTextsComeFromTheTranslations) {
    // Before any build config is set, the texts come from the built-in Russian translation.
    await(App::start(productConfig(), {}, [] {}));
    EXPECT_EQ(RequestTexts::current().errorConnection, QStringLiteral("Не удалось подключиться к интернету"));
    BuildConfig config;
    // Entries may be plain strings or per-language objects; {"ru": "Сбой"} is read as "Сбой".
    config.textsModel = Json{{"errorConnection", "Нет связи"},
                             {"errorUnknown", {{"ru", "Сбой"}}},
                             {"authErrorTitle", "Вход не удался"}};
    di.get<ServiceHalvexBuildConfig>().setBuildConfig(config);
    const RequestTexts texts = RequestTexts::current();
    EXPECT_EQ(texts.errorConnection, QStringLiteral("Нет связи"));
    EXPECT_EQ(texts.errorUnknown, QStringLiteral("Сбой"));
    EXPECT_EQ(texts.authErrorTitle, QStringLiteral("Вход не удался"));
}

// Secrets arrive through environment variables and through storage writes of auth data, terminal
// settings and a debug key. After logging and flushing, none may appear in the ring, the log file,
// captured stderr or settings.ini.
TEST_F(StartUpTest, NoSecretReachesTheRingTheFileOrTheConsole) {
    const QString password = QStringLiteral("Pa55-w0rd-!x7Yq#z9"); // 18 characters
    // Letters no timestamp, counter or hex id holds: only a real leak can put it in a log.
    const QString pin = QStringLiteral("Zq8642xW");
    const QString token = QStringLiteral("eyJ-secret-access-token");
    qputenv("GS_AUTH_PASSWORD", password.toUtf8());
    qputenv("GS_DEFAULT_SETTINGS_PIN", pin.toUtf8());
    qputenv("GS_LOG_SERVICE_PASSWORD", "loki-S3cret");
    qputenv("GS_ERROR_REPORTING_DSN", "http://sentrykey123@127.0.0.1:9/1");
    // Capture begins before App::start so console output from start-up is included.
    StderrCapture console;
    await(App::start(productConfig(), {}, [] {}));
    await(LoggerSetup::updateLogger(true, std::chrono::milliseconds(0)));
    auto& storage = di.get<ToolsStorage>();
    storage.putString(QStringLiteral("ServiceAuth.keyStorageAuthData"),
                      QStringLiteral("{\"access_token\":\"%1\"}").arg(token));
    storage.putString(QStringLiteral("ServiceTerminals.keyStorage"),
                      QStringLiteral("{\"rabbit_mq_config\":{\"password\":\"%1\"},\"settings_pin\":\"%2\"}")
                          .arg(password, pin));
    storage.putString(QStringLiteral("ServiceHalvexAdapter.keyDebugSecret"), token);
    // A read of the auth key goes through storage too and must not leak the token either.
    storage.getString(QStringLiteral("ServiceAuth.keyStorageAuthData"));
    // Both the file log and storage are flushed so the files read below hold everything written so
    // far.
    di.get<LimitedFileOutput>().flush();
    await(storage.flush());

    QFile logFile(LoggerSetup::logFilePath());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    QFile settingsFile(dataDir() + QStringLiteral("/settings.ini"));
    settingsFile.open(QIODevice::ReadOnly);
    const std::vector<std::pair<const char*, QString>> places{
        {"ring", logLines().join(QLatin1Char('\n'))},
        {"file", QString::fromUtf8(logFile.readAll())},
        {"console", console.text()},
        {"settings store", QString::fromUtf8(settingsFile.readAll())},
    };
    // Each log place must show the putString call by its key, which proves logging reached it and
    // makes the absent secrets meaningful. The settings store holds data, not log lines, so it is
    // exempt from that check.
    for (const auto& [place, text] : places) {
        EXPECT_TRUE(text.contains(QStringLiteral("putString[ServiceAuth.keyStorageAuthData]")) ||
                    place == std::string("settings store"))
            << place;
        for (const QString& secret :
             {password, pin, token, QStringLiteral("loki-S3cret"), QStringLiteral("sentrykey123")})
            EXPECT_FALSE(text.contains(secret)) << place << " holds " << secret.toStdString();
    }
    // The variables are cleared so later tests in the same process do not inherit these secrets.
    for (const char* name :
         {"GS_AUTH_PASSWORD", "GS_DEFAULT_SETTINGS_PIN", "GS_LOG_SERVICE_PASSWORD", "GS_ERROR_REPORTING_DSN"})
        qunsetenv(name);
}

// An empty, non-numeric or negative value keeps the one-minute default. 1500 ms is accepted, while
// 20 ms also falls back to the minute.
TEST(ConfigProduct, ThePingPeriodIsOneMinuteUnlessTheInstallationShortensIt) {
    const std::vector<std::pair<QString, std::chrono::milliseconds>> cases{
        {QString(), std::chrono::seconds(60)},
        {QStringLiteral("1500"), std::chrono::milliseconds(1500)},
        {QStringLiteral("abc"), std::chrono::seconds(60)},
        {QStringLiteral("-5"), std::chrono::seconds(60)},
        {QStringLiteral("20"), std::chrono::seconds(60)}, // a busy loop of pings helps nobody
    };
    for (const auto& [text, period] : cases) {
        DeploymentSettings settings;
        settings.set(DeploymentSettings::Key::pingPeriodMs, text);
        EXPECT_EQ(ConfigProduct(settings).subscriptionTimerPeriod(), period) << text.toStdString();
    }
}
