#pragma once

#include "DeploymentSettings.h"

#include <QString>
#include <QStringList>
#include <chrono>

// How the error-reporting client is set up at start-up.
struct SentryOptions {
    QString dsn;
    QString release; // "guest-screen@{version}"
    QString environment = QStringLiteral("production");
    double sampleRate = 1.0;        // share of error events sent
    qsizetype maxQueuedEvents = 30; // undelivered events kept; the oldest go first
    qsizetype maxBreadcrumbs = 100;
    std::chrono::milliseconds sendTimeLimit = std::chrono::seconds(30);
    std::chrono::milliseconds firstRetryDelay = std::chrono::seconds(1); // doubled after each failure
    std::chrono::milliseconds maxRetryDelay = std::chrono::minutes(5);
    // Values that must never leave in a report.
    QStringList secrets;

    static SentryOptions from(const DeploymentSettings& settings, const QString& version);
};
