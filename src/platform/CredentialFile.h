#pragma once

#include "CredentialVault.h"

#include <QJsonObject>

// The credentials in a file of their own, readable and writable by this account only (mode 0600),
// for machines without a protected store (a kiosk runs no desktop session). Never the settings file.
// Each write replaces the file as a whole, so a crash leaves the old or the new content.
class CredentialFile : public CredentialVault {
public:
    explicit CredentialFile(QString path);

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<QString> write(QString key, QString value) override;
    QCoro::Task<QString> remove(QString key) override;
    QString place() const override;

private:
    // The stored keys; `error` says why the file could not be read, `damaged` that it holds no JSON
    // object.
    QJsonObject load(QString& error, bool& damaged) const;
    QString save(const QJsonObject& values) const;
    QCoro::Task<QString> update(QString key, std::optional<QString> value);

    QString m_path;
};
