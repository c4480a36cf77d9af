/*
 * Tests ToolsStorage, the key-value settings store. Ordinary keys live in a settings file, and
 * credential keys go to a CredentialVault instead. Writes are readable at once and reach the file
 * or vault once flush is awaited. MemoryVault keeps entries in a map and can be told to refuse or
 * throw for chosen keys. Tests start storage through setUpStorage, read it from di, and restart it
 * by unregistering and setting up again.
 */
#include "ToolsStorage.h"

#include "AppPaths.h"
#include "CredentialVault.h"
#include "Registry.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QSet>
#include <map>
#include <stdexcept>

namespace {
// A protected store kept in memory, as the operating system's would be. Calls for a key in
// `failing` fail; a write of `throwing` throws.
class MemoryVault : public CredentialVault {
public:
    MemoryVault()
        : CredentialVault(QStringLiteral("test")) {}
    // failing is checked before the map, so a key can exist yet be unreadable, and an unknown key
    // reports notFound with no message.
    QCoro::Task<ReadResult> read(QString key) override {
        if (failing.contains(key))
            co_return ReadResult{Status::failed, {}, QStringLiteral("access denied")};
        auto it = entries.find(key);
        if (it == entries.end())
            co_return ReadResult{Status::notFound, {}, {}};
        co_return ReadResult{Status::ok, it->second, {}};
    }
    // An empty returned string means success, and a non-empty one is the refusal text. A key equal
    // to throwing makes the call throw instead.
    QCoro::Task<QString> write(QString key, QString value) override {
        if (key == throwing)
            throw std::runtime_error("store crashed");
        if (failing.contains(key))
            co_return QStringLiteral("access denied");
        entries[key] = value;
        co_return QString();
    }
    QCoro::Task<QString> remove(QString key) override {
        entries.erase(key);
        co_return QString();
    }
    std::map<QString, QString> entries;
    QSet<QString> failing;
    QString throwing;
};

const QString secretKey = QStringLiteral("ServiceAuth.keyStorageAuthData");
const QString secret = QStringLiteral("{\"access_token\":\"s3cr3t-t0ken\"}");

// Reads the raw settings file, or an empty string if it cannot be opened, so tests can search it
// for credential text.
QString settingsFileText() {
    QFile file(AppPaths::settingsStoreFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class ToolsStorageTest : public ServiceTest {};

TEST_F(ToolsStorageTest, AbsentKeysReadAsEmptyNullOrFalseAndAreLogged) {
    setUpStorage();
    auto& storage = di.get<ToolsStorage>();
    EXPECT_EQ(storage.getString(QStringLiteral("A.keyX")), QString());
    EXPECT_EQ(storage.getStringNullable(QStringLiteral("A.keyX")), std::nullopt);
    EXPECT_FALSE(storage.getBool(QStringLiteral("A.keyFlag")));
    // Passing false as the second argument keeps this read out of the log, as the last check
    // shows.
    EXPECT_FALSE(storage.getBool(QStringLiteral("A.keyQuiet"), false));
    // A missing string is logged with the value null.
    EXPECT_TRUE(logContains(QStringLiteral("ToolsStorage getString[A.keyX][null]")));
    EXPECT_TRUE(logContains(QStringLiteral("ToolsStorage getBool[A.keyFlag][false]")));
    EXPECT_FALSE(logContains(QStringLiteral("A.keyQuiet")));
}

TEST_F(ToolsStorageTest, WritesAreReadableAtOnceAndSurviveARestart) {
    setUpStorage();
    auto& storage = di.get<ToolsStorage>();
    storage.putString(QStringLiteral("ServicePayloads.keyPayload"), QStringLiteral("{\"a\":1}"));
    storage.putBool(QStringLiteral("ServiceDebug.keyCachedLogsInFile"), true);
    storage.putString(QStringLiteral("Gone.keyX"), QStringLiteral("x"));
    storage.remove(QStringLiteral("Gone.keyX"));
    EXPECT_EQ(storage.getString(QStringLiteral("ServicePayloads.keyPayload")), "{\"a\":1}");
    EXPECT_TRUE(logContains(QStringLiteral("ToolsStorage putBool[ServiceDebug.keyCachedLogsInFile][true]")));
    EXPECT_TRUE(logContains(QStringLiteral("ToolsStorage remove[Gone.keyX]")));
    // The flush is awaited before the restart so the reopened storage can read what was written.
    await(storage.flush());

    // Unregistering and setting up again builds a fresh ToolsStorage, which knows only what
    // reached the file.
    di.unregister<ToolsStorage>();
    setUpStorage();
    auto& reopened = di.get<ToolsStorage>();
    EXPECT_EQ(reopened.getString(QStringLiteral("ServicePayloads.keyPayload")), "{\"a\":1}");
    EXPECT_TRUE(reopened.getBool(QStringLiteral("ServiceDebug.keyCachedLogsInFile")));
    // The removed key stays absent after the restart.
    EXPECT_EQ(reopened.getStringNullable(QStringLiteral("Gone.keyX")), std::nullopt);
}

TEST_F(ToolsStorageTest, CredentialsGoToTheProtectedStoreAndNeverToTheLogOrTheFile) {
    auto vault = std::make_shared<MemoryVault>();
    setUpStorage(vault);
    auto& storage = di.get<ToolsStorage>();
    // The credential is readable at once, before the vault write is flushed.
    storage.putString(secretKey, secret);
    EXPECT_EQ(storage.getString(secretKey), secret);
    await(storage.flush());
    EXPECT_EQ(vault->entries[secretKey], secret);
    // For credential keys the log shows empty brackets where other keys show their value.
    EXPECT_TRUE(logContains(QStringLiteral("ToolsStorage putString[ServiceAuth.keyStorageAuthData][]")));
    EXPECT_TRUE(logContains(QStringLiteral("ToolsStorage getString[ServiceAuth.keyStorageAuthData][]")));
    EXPECT_FALSE(logLines().join('\n').contains(QStringLiteral("s3cr3t")));
    EXPECT_FALSE(settingsFileText().contains(QStringLiteral("s3cr3t")));

    di.unregister<ToolsStorage>();
    // The same vault is passed again, so the reopened storage reads the credential back from it.
    setUpStorage(vault);
    EXPECT_EQ(di.get<ToolsStorage>().getString(secretKey), secret);
    di.get<ToolsStorage>().remove(secretKey);
    await(di.get<ToolsStorage>().flush());
    EXPECT_FALSE(vault->entries.contains(secretKey));
}

TEST_F(ToolsStorageTest, WithoutAProtectedStoreCredentialsLiveInMemoryOnly) {
    setUpStorage(); // a store that never answers
    auto& storage = di.get<ToolsStorage>();
    EXPECT_FALSE(storage.credentialsProtected());
    storage.putString(secretKey, secret);
    // Two credential writes, yet the memory-only warning is logged just once.
    storage.putString(QStringLiteral("ServiceTerminals.keyStorage"), secret);
    EXPECT_EQ(storage.getString(secretKey), secret);
    await(storage.flush());
    EXPECT_FALSE(settingsFileText().contains(QStringLiteral("s3cr3t")));
    EXPECT_EQ(logLines().filter(QStringLiteral("kept in memory for this process only")).size(), 1);

    di.unregister<ToolsStorage>();
    setUpStorage();
    // After the restart the credential is gone, since it never left memory.
    EXPECT_EQ(di.get<ToolsStorage>().getStringNullable(secretKey), std::nullopt);
}

TEST_F(ToolsStorageTest, AFailingCredentialLosesOnlyItsOwnKeyAndTheWriterGoesOn) {
    const QString registrationKey = QStringLiteral("ServiceTerminals.keyStorage");
    const QString debugKey = QStringLiteral("ServiceHalvexAdapter.keyDebugSecret");
    auto vault = std::make_shared<MemoryVault>();
    vault->entries[registrationKey] = QStringLiteral("stored-registration");
    vault->entries[secretKey] = secret;
    // The auth key exists in the vault but every call for it fails, while the registration key
    // reads normally.
    vault->failing = {secretKey};
    setUpStorage(vault);
    auto& storage = di.get<ToolsStorage>();
    EXPECT_EQ(storage.getString(registrationKey), QStringLiteral("stored-registration"));
    EXPECT_EQ(storage.getStringNullable(secretKey), std::nullopt);
    // One unreadable key does not mark the vault as unavailable.
    EXPECT_TRUE(storage.credentialsProtected());

    // A refused write and a throwing one, then one that works.
    vault->throwing = debugKey;
    // The writes go to the refused key, then the throwing key, then a good key, and the good one
    // lands even after the other two fail.
    storage.putString(secretKey, QStringLiteral("refused-s3cr3t"));
    storage.putString(debugKey, QStringLiteral("thrown-s3cr3t"));
    storage.putString(registrationKey, QStringLiteral("new-registration"));
    await(storage.flush());
    EXPECT_EQ(vault->entries[registrationKey], QStringLiteral("new-registration"));
    // The refused value still reads back from memory, though it was not persisted.
    EXPECT_EQ(storage.getString(secretKey), QStringLiteral("refused-s3cr3t"));

    // The writer is free for the next write.
    vault->failing.clear();
    vault->throwing.clear();
    storage.putString(secretKey, secret);
    await(storage.flush());
    EXPECT_EQ(vault->entries[secretKey], secret);

    EXPECT_EQ(
        logLines().filter(QStringLiteral("credential [ServiceAuth.keyStorageAuthData] not read")).size(), 1);
    // Two not-persisted warnings appear, one for the refused write and one for the throwing write.
    EXPECT_EQ(logLines().filter(QStringLiteral("not persisted")).size(), 2);
    EXPECT_FALSE(logLines().join('\n').contains(QStringLiteral("s3cr3t")));
}

TEST_F(ToolsStorageTest, ACredentialFoundInThePlainFileIsRemovedFromIt) {
    {
        // QSettings writes the plain value to disk when it goes out of scope at the closing brace,
        // before storage opens the file.
        QSettings legacy(AppPaths::settingsStoreFile(), QSettings::IniFormat);
        legacy.setValue(QStringLiteral("ServiceTerminals.keyStorage"), secret);
    }
    setUpStorage(std::make_shared<MemoryVault>());
    // Setting up with a vault and flushing removes the credential from the plain file.
    await(di.get<ToolsStorage>().flush());
    EXPECT_FALSE(settingsFileText().contains(QStringLiteral("s3cr3t")));
}

TEST_F(ToolsStorageTest, UseBeforeInitIsAProgrammingError) {
    // Built directly rather than through setUpStorage, so any read throws logic_error.
    ToolsStorage storage(AppPaths::settingsStoreFile(), std::make_shared<MemoryVault>());
    EXPECT_THROW(storage.getString(QStringLiteral("A.keyX")), std::logic_error);
}
