#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <QString>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

// What came back from one telemetry POST.
struct TelemetryAnswer {
    std::optional<int> status; // absent when no HTTP answer came
    QByteArray body;
    QString error; // why no answer came: the transport's error or the time limit

    // The status code, written in decimal, begins with "2".
    bool isSuccess() const { return status && QString::number(*status).startsWith(QLatin1Char('2')); }
};

// The plain HTTP client of log shipping and error reporting: one POST on the event loop, bounded in
// time, so that a service that never answers cannot hold a sender up for good.
class TelemetryHttp {
public:
    // Never throws for a network failure; the answer says what happened.
    static QCoro::Task<TelemetryAnswer> post(QNetworkAccessManager* network, QNetworkRequest request,
                                             QByteArray body, std::chrono::milliseconds timeLimit);
};
