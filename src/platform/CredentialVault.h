#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The operating system's per-user protected store (Secret Service on Linux, Credential Store on
// Windows). Each call is one request to the store; callers order their writes.
class CredentialVault {
public:
    // `failed`: this key could not be read; `noStore`: no protected store exists or answers at all.
    enum class Status { ok, notFound, failed, noStore };
    struct ReadResult {
        Status status = Status::noStore;
        QString value;
        QString error; // the store's own message, never the value
    };

    explicit CredentialVault(QString scope);
    virtual ~CredentialVault() = default;

    virtual QCoro::Task<ReadResult> read(QString key);
    // Returns the store's error message, empty on success.
    virtual QCoro::Task<QString> write(QString key, QString value);
    virtual QCoro::Task<QString> remove(QString key);
    // Where the credentials are kept, for the log.
    virtual QString place() const;

private:
    // Why the store cannot be reached at all (no session bus, no Secret Service on it), else empty.
    static QString unreachable();

    QString m_scope;
};
