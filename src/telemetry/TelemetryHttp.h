#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>
#include <chrono>
#include <optional>

// What came back from one telemetry POST.
struct TelemetryAnswer {
    std::optional<int> status; // absent when no HTTP answer came
    QByteArray body;
    QString error;          // why no answer came: the transport's error or the time limit
    bool cancelled = false; // the client went away meanwhile: its owner is being destroyed

    // The status code, written in decimal, begins with "2".
    bool isSuccess() const { return status && QString::number(*status).startsWith(QLatin1Char('2')); }
};

// The plain HTTP client of log shipping and error reporting: POSTs on the event loop, each bounded
// in time, so that a service that never answers cannot hold a sender up for good.
class TelemetryHttp {
public:
    TelemetryHttp() = default;
    TelemetryHttp(const TelemetryHttp&) = delete;
    TelemetryHttp& operator=(const TelemetryHttp&) = delete;
    // Ends the posts under way: their callers resume at once with a cancelled answer, so that no
    // waiting coroutine is left behind.
    ~TelemetryHttp();

    // Never throws for a network failure; the answer says what happened.
    QCoro::Task<TelemetryAnswer> post(QNetworkRequest request, QByteArray body,
                                      std::chrono::milliseconds timeLimit);

private:
    QNetworkAccessManager m_network;
    bool m_closing = false;
};
