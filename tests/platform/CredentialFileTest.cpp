/*
 * Tests the file that holds credentials when no protected store answers. SetUp removes the D-Bus
 * session address and points the runtime directory at the data folder, so the Secret Service
 * cannot be reached, and TearDown puts both back. startStorage builds the storage as the program
 * does for the automatic choice and initializes it. The first test restarts the storage to check
 * that a token survives, stays out of the plain settings file and the log, and can be removed. The
 * second test drives the file store directly after damaging the file.
 */
#include "CredentialFile.h"

#include "AppPaths.h"
#include "CredentialVault.h"
#include "Registry.h"
#include "TestEnvironment.h"
#include "ToolsStorage.h"

#include <QFile>

namespace {
const QString token = QStringLiteral("ServiceAuth.keyStorageAuthData");
const QString secret = QStringLiteral("{\"access_token\":\"tok-S3cret\"}");
// On Unix Qt reports the user bits together with the owner bits, so both sets are listed for the
// equality checks.
constexpr QFile::Permissions ownerOnly =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
} // namespace

// A kiosk has no desktop session: no D-Bus session bus, so no Secret Service.
class CredentialFileTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // Saved so that TearDown can restore them for the tests that follow.
        bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", dataDir().toUtf8()); // holds no bus socket
    }
    void TearDown() override {
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        qputenv("XDG_RUNTIME_DIR", runtime);
        ServiceTest::TearDown();
    }
    // The store as the program makes it for `credential_store` auto: the protected store, else the file.
    void startStorage() {
        di.registerLazySingleton<ToolsStorage>([] {
            return std::make_shared<ToolsStorage>(
                AppPaths::settingsStoreFile(), std::make_shared<CredentialVault>(AppPaths::credentialScope()),
                std::make_shared<CredentialFile>(AppPaths::credentialFile()));
        });
        // Awaited so that the choice of store is made and logged before the test checks it.
        await(di.get<ToolsStorage>().init());
    }
    QByteArray bus;
    QByteArray runtime;
};

TEST_F(CredentialFileTest, WithoutADBusSessionTheTokenSurvivesARestartInAFileOfTheOwnerOnly) {
    startStorage();
    EXPECT_TRUE(di.get<ToolsStorage>().credentialsProtected());
    EXPECT_EQ(logLines()
                  .filter(QStringLiteral("no protected store answers (no D-Bus session bus): credentials "
                                         "are kept in the file ") +
                          AppPaths::credentialFile())
                  .size(),
              1);
    di.get<ToolsStorage>().putString(token, secret);
    di.get<ToolsStorage>().putString(QStringLiteral("ServicePayloads.keyPayload"), QStringLiteral("{}"));
    await(di.get<ToolsStorage>().flush());
    // Unregistering after the flush drops the instance, so the next startStorage reads from disk
    // as after a restart.
    di.unregister<ToolsStorage>();

    startStorage();
    EXPECT_EQ(di.get<ToolsStorage>().getString(token), secret);
    EXPECT_EQ(QFile::permissions(AppPaths::credentialFile()), ownerOnly);
    QFile plain(AppPaths::settingsStoreFile());
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray settings = plain.readAll();
    // Other keys still go to the plain settings file, while the token does not.
    EXPECT_TRUE(settings.contains("ServicePayloads.keyPayload"));
    EXPECT_FALSE(settings.contains("tok-S3cret"));
    EXPECT_FALSE(logLines().join(u'\n').contains(QStringLiteral("tok-S3cret")));

    // The removal must reach the file too, as the fresh start below shows.
    di.get<ToolsStorage>().remove(token);
    await(di.get<ToolsStorage>().flush());
    di.unregister<ToolsStorage>();
    startStorage();
    EXPECT_EQ(di.get<ToolsStorage>().getStringNullable(token), std::nullopt);
}

TEST_F(CredentialFileTest, ADamagedFileIsReportedThenReplacedByTheNextWrite) {
    const QString path = dataDir() + QStringLiteral("/credentials.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Cut off in the middle, so the file cannot be parsed.
        file.write("{\"ServiceAuth.keyStorageAuthData\": tr");
    }
    CredentialFile store(path);
    // A damaged file reads as failed, not as a missing key.
    EXPECT_EQ(await(store.read(token)).status, CredentialVault::Status::failed);
    // An empty error string means the write succeeded and replaced the damaged content.
    EXPECT_EQ(await(store.write(token, secret)), QString());
    EXPECT_EQ(await(store.read(token)).value, secret);
    EXPECT_EQ(QFile::permissions(path), ownerOnly);
    // Removing a key that is absent succeeds and leaves the other keys alone.
    EXPECT_EQ(await(store.remove(QStringLiteral("ServiceTerminals.keyStorage"))), QString());
    EXPECT_EQ(await(store.read(token)).value, secret);
}
