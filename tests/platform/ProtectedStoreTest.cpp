#include "AppPaths.h"
#include "CredentialVault.h"
#include "Registry.h"
#include "TestEnvironment.h"
#include "ToolsStorage.h"

#include <QFile>
#include <QProcess>

namespace {
const QString key = QStringLiteral("ServiceTerminals.keyStorage");
const QString secret = QStringLiteral("{\"rabbit_mq_config\":{\"password\":\"amqp-S3cret\"}}");
} // namespace

class ProtectedStoreTest : public ServiceTest {
protected:
    std::shared_ptr<CredentialVault> realVault() {
        return std::make_shared<CredentialVault>(AppPaths::credentialScope());
    }
};

TEST_F(ProtectedStoreTest, TheVaultWritesReadsAndRemoves) {
    CredentialVault vault(AppPaths::credentialScope());
    EXPECT_EQ(await(vault.read(key)).status, CredentialVault::Status::notFound);
    EXPECT_EQ(await(vault.write(key, secret)), QString());
    const auto read = await(vault.read(key));
    EXPECT_EQ(read.status, CredentialVault::Status::ok);
    EXPECT_EQ(read.value, secret);
    EXPECT_EQ(await(vault.remove(key)), QString());
    EXPECT_EQ(await(vault.read(key)).status, CredentialVault::Status::notFound);
}

TEST_F(ProtectedStoreTest, ACredentialSurvivesARestartOutsideThePlainFile) {
    setUpStorage(realVault());
    EXPECT_TRUE(di.get<ToolsStorage>().credentialsProtected());
    di.get<ToolsStorage>().putString(key, secret);
    di.get<ToolsStorage>().putString(QStringLiteral("ServicePayloads.keyPayload"), QStringLiteral("{}"));
    await(di.get<ToolsStorage>().flush());
    di.unregister<ToolsStorage>();

    setUpStorage(realVault());
    EXPECT_EQ(di.get<ToolsStorage>().getString(key), secret);
    QFile plain(AppPaths::settingsStoreFile());
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray text = plain.readAll();
    EXPECT_TRUE(text.contains("ServicePayloads.keyPayload"));
    EXPECT_FALSE(text.contains("amqp-S3cret"));

    // Separate data folders keep separate credentials.
    di.unregister<ToolsStorage>();
    qputenv("GS_DATA_DIR", (dataDir() + QStringLiteral("/other")).toUtf8());
    setUpStorage(realVault());
    EXPECT_EQ(di.get<ToolsStorage>().getStringNullable(key), std::nullopt);
}
