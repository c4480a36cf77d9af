/*
 * Serves settings from an in-memory map filled by init: plain values from an INI file, credential
 * keys from a vault, switching to a fallback store when the first reports no store. Reads and
 * writes throw until init has finished. Plain writes go to the file through QSettings; credential
 * writes join a queue that one coroutine applies to the vault in order. flush syncs the file and
 * waits for that queue to empty.
 */
#include "ToolsStorage.h"

#include "CredentialVault.h"
#include "Log.h"
#include "UnhandledErrors.h"

#include <QCoro/QCoroTimer>
#include <stdexcept>

namespace {
const QString tag = QStringLiteral("ToolsStorage");

// These keys are never kept in the file and never printed in logs.
const QStringList& credentialKeys() {
    static const QStringList keys{
        QStringLiteral("ServiceTerminals.keyStorage"),
        QStringLiteral("ServiceAuth.keyStorageAuthData"),
        QStringLiteral("ServiceHalvexAdapter.keyDebugSecret"),
    };
    return keys;
}
} // namespace

ToolsStorage::ToolsStorage(QString settingsFile, std::shared_ptr<CredentialVault> vault,
                           std::shared_ptr<CredentialVault> fallback)
    : m_settings(settingsFile, QSettings::IniFormat)
    , m_vault(std::move(vault))
    , m_fallback(std::move(fallback)) {}

ToolsStorage::~ToolsStorage() {
    // Writes any pending plain values before the settings object goes away.
    m_settings.sync();
}

bool ToolsStorage::isCredentialKey(const QString& key) {
    return credentialKeys().contains(key);
}

QCoro::Task<void> ToolsStorage::init() {
    // A second call returns at once even while the first still awaits the vault; m_ready tells
    // whether init has finished.
    if (m_initStarted)
        co_return;
    m_initStarted = true;
    // A credential found in the file is removed from it and not loaded; the vault's copy is read
    // below instead.
    for (const QString& key : m_settings.allKeys()) {
        if (isCredentialKey(key)) {
            m_settings.remove(key); // a credential never stays in the plain file
            continue;
        }
        m_values.insert(key, m_settings.value(key));
    }
    co_await readCredentials();
    m_ready = true;
}

QCoro::Task<void> ToolsStorage::readCredentials() {
    // Keys are read one by one; the loop ends once the vault has been marked unavailable.
    for (const QString& key : credentialKeys()) {
        if (!m_vaultAvailable)
            break;
        // The copy keeps the store that was called alive across the await even if m_vault is
        // swapped.
        const auto vault = m_vault;
        const auto result = co_await vault->read(key);
        switch (result.status) {
        case CredentialVault::Status::ok:
            m_values.insert(key, result.value);
            break;
        case CredentialVault::Status::notFound:
            break;
        case CredentialVault::Status::failed:
            // Only this key is missing; the others and later writes still use the store.
            logMessage(LogLevel::warning,
                       tag + QStringLiteral(" credential [%1] not read (%2)").arg(key, result.error));
            break;
        case CredentialVault::Status::noStore:
            // With no fallback, keys not yet read stay absent and later credential writes are
            // skipped, since m_vaultAvailable stays false.
            markVaultUnavailable(result.error);
            if (!m_fallback)
                break;
            // The fallback holds every key: it is read from the first one on.
            m_vault = std::exchange(m_fallback, nullptr);
            m_vaultAvailable = true;
            // The fallback pointer is now null, so another noStore in this pass cannot switch
            // again.
            co_await readCredentials();
            co_return;
        }
    }
}

void ToolsStorage::markVaultUnavailable(const QString& reason) {
    m_vaultAvailable = false;
    // Called before the switch, so the message names the store that takes over, or memory when
    // there is none.
    const QString where = m_fallback ? m_fallback->place() : QStringLiteral("memory for this process only");
    logMessage(LogLevel::warning, tag + QStringLiteral(" no protected store answers (") + reason +
                                      QStringLiteral("): credentials are kept in ") + where);
}

std::optional<QVariant> ToolsStorage::read(const QString& key) const {
    if (!m_ready)
        throw std::logic_error("ToolsStorage used before init");
    auto it = m_values.constFind(key);
    // A missing key gives nullopt, distinct from a stored empty value.
    return it == m_values.constEnd() ? std::nullopt : std::optional(*it);
}

// Credentials print as an empty string; a missing value prints as "null".
QString ToolsStorage::printed(const QString& key, const std::optional<QString>& value) {
    if (isCredentialKey(key))
        return QString();
    return value ? *value : QStringLiteral("null");
}

QString ToolsStorage::getString(const QString& key) {
    return getStringNullable(key).value_or(QString());
}

std::optional<QString> ToolsStorage::getStringNullable(const QString& key) {
    const auto stored = read(key);
    const std::optional<QString> value = stored ? std::optional(stored->toString()) : std::nullopt;
    TaggedLogger::info(tag, QStringLiteral("getString[%1][%2]").arg(key, printed(key, value)));
    return value;
}

bool ToolsStorage::getBool(const QString& key, bool withLogs) {
    const auto stored = read(key);
    // A missing key reads as false.
    const bool value = stored && stored->toBool();
    if (withLogs)
        TaggedLogger::info(tag, QStringLiteral("getBool[%1][%2]").arg(key, value ? u"true" : u"false"));
    return value;
}

void ToolsStorage::putString(const QString& key, const QString& value) {
    // Called only for its check that init has finished; the value is ignored, as in putBool and
    // remove.
    read(key);
    TaggedLogger::info(tag, QStringLiteral("putString[%1][%2]").arg(key, printed(key, value)));
    // The map changes before persisting, so a read right after sees the value before the file or
    // vault holds it.
    m_values.insert(key, value);
    persist(key, QVariant(value));
}

void ToolsStorage::putBool(const QString& key, bool value) {
    read(key);
    TaggedLogger::info(tag, QStringLiteral("putBool[%1][%2]").arg(key, value ? u"true" : u"false"));
    m_values.insert(key, value);
    persist(key, QVariant(value));
}

void ToolsStorage::remove(const QString& key) {
    read(key);
    m_values.remove(key);
    persist(key, std::nullopt);
    TaggedLogger::info(tag, QStringLiteral("remove[%1]").arg(key));
}

void ToolsStorage::persist(const QString& key, const std::optional<QVariant>& value) {
    if (!isCredentialKey(key)) {
        // QSettings writes its file from the event loop, after the caller has moved on.
        if (value)
            m_settings.setValue(key, *value);
        else
            m_settings.remove(key);
        return;
    }
    // Without a vault the credential lives only in the map, for this process.
    if (!m_vaultAvailable)
        return;
    m_credentialWrites.push_back({key, value ? std::optional(value->toString()) : std::nullopt});
    // One drain at a time: a write queued while it runs is taken up by its loop.
    if (!m_draining)
        launchGuarded(drainCredentialWrites());
}

// Applies credential writes one at a time, in the order they were made. A failed write loses only
// its own key (the value stays in memory); the writer goes on with the next one.
QCoro::Task<void> ToolsStorage::drainCredentialWrites() {
    // Set first so persist starts no second drain while this one is suspended.
    m_draining = true;
    // If this has expired after an await, the loop returns without touching any more members.
    const std::weak_ptr<bool> alive = m_alive;
    while (!m_credentialWrites.empty()) {
        // Copied before the pop, so the entry stays valid across the awaits.
        const CredentialWrite write = m_credentialWrites.front();
        m_credentialWrites.pop_front();
        const auto vault = m_vault;
        QString error;
        try {
            // One co_await per statement: GCC 12 mishandles a co_await in a conditional operator.
            if (write.value)
                error = co_await vault->write(write.key, *write.value);
            else
                error = co_await vault->remove(write.key);
        } catch (...) {
            // A thrown exception becomes error text, logged like a returned error, and the queue
            // goes on.
            error = UnhandledErrors::describe(std::current_exception());
        }
        if (alive.expired())
            co_return;
        if (!error.isEmpty())
            logMessage(
                LogLevel::warning,
                tag + QStringLiteral(" credential [%1] not persisted (%2): kept in memory for this process")
                          .arg(write.key, error));
    }
    m_draining = false;
}

QCoro::Task<void> ToolsStorage::flush() {
    m_settings.sync();
    // Polls every 5 ms until the drain clears m_draining; with no drain running it returns right
    // after the sync.
    while (m_draining)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}
