#pragma once

#include "CredentialVault.h"

// Benchmarks keep no credentials: reads find nothing, writes and removals are refused.
class NoVault : public CredentialVault {
public:
    NoVault()
        : CredentialVault(QStringLiteral("bench")) {}
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{}; }
    QCoro::Task<QString> write(QString, QString) override { co_return QStringLiteral("no store"); }
    QCoro::Task<QString> remove(QString) override { co_return QStringLiteral("no store"); }
};
