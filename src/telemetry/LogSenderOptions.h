#pragma once

#include "DeploymentSettings.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

// Where and how often the log shipper pushes, and the account it pushes with.
struct LogSenderOptions {
    QString baseUrl; // scheme, host and port of the log service
    QString user;
    QString password;
    std::chrono::milliseconds sendPeriod = std::chrono::minutes(5);
    std::chrono::milliseconds maxAge = std::chrono::hours(24);
    std::chrono::milliseconds pushTimeLimit = std::chrono::seconds(30);
    // The local terminal id for the "guest_id" label, read at every push.
    std::function<QString()> guestId;
    // Values that must never leave in a shipped line.
    QStringList secrets;

    static LogSenderOptions from(const DeploymentSettings& settings);
};
