#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <deque>
#include <memory>
#include <optional>

class CredentialVault;

// The persistent key/value settings store. Reads are answered from memory; writes update memory at
// once and are persisted in the background. The credential keys live in the operating system's
// protected store, or in `fallback` (a file of their own) when that store cannot be reached, and
// never appear in a log line or in the plain settings file.
class ToolsStorage {
public:
    ToolsStorage(QString settingsFile, std::shared_ptr<CredentialVault> vault,
                 std::shared_ptr<CredentialVault> fallback = nullptr);
    ~ToolsStorage();

    static bool isCredentialKey(const QString& key);

    QCoro::Task<void> init();
    bool isReady() const { return m_ready; }
    // False when neither store answered: credentials then live in memory for this process only.
    bool credentialsProtected() const { return m_vaultAvailable; }

    QString getString(const QString& key);
    std::optional<QString> getStringNullable(const QString& key);
    bool getBool(const QString& key, bool withLogs = true);
    void putString(const QString& key, const QString& value);
    void putBool(const QString& key, bool value);
    void remove(const QString& key);

    // Completes when every write made so far has been persisted.
    QCoro::Task<void> flush();

private:
    struct CredentialWrite {
        QString key;
        std::optional<QString> value; // absent: remove
    };

    std::optional<QVariant> read(const QString& key) const;
    void persist(const QString& key, const std::optional<QVariant>& value);
    QCoro::Task<void> drainCredentialWrites();
    QCoro::Task<void> readCredentials();
    void markVaultUnavailable(const QString& reason);
    static QString printed(const QString& key, const std::optional<QString>& value);

    QSettings m_settings;
    std::shared_ptr<CredentialVault> m_vault;
    std::shared_ptr<CredentialVault> m_fallback;
    QHash<QString, QVariant> m_values;
    std::deque<CredentialWrite> m_credentialWrites;
    bool m_ready = false;
    bool m_initStarted = false;
    bool m_vaultAvailable = true;
    bool m_draining = false;
    // Lets a write that completes after the store is gone find that out.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
