#pragma once

#include "LogEvent.h"
#include "LogSenderOptions.h"
#include "SecretScrubber.h"
#include "TelemetryHttp.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <deque>
#include <optional>

// Ships the log to the log aggregation service (Loki push protocol): buffers every log event in
// memory (at most 1001, the newest win) and pushes the whole buffer every five minutes as one
// labelled stream. What the service accepted is removed; what is too old to be accepted is dropped.
// Lives on the UI thread.
class ServiceLogSender : public QObject {
public:
    struct BufferedLog {
        quint64 serial; // identifies the entry, so that a push removes exactly what it sent
        QString message;
        std::chrono::system_clock::time_point time;
    };
    using Logs = std::deque<BufferedLog>;

    static inline const QString pushPath = QStringLiteral("/loki/api/v1/push/mobile");
    static constexpr qsizetype maxLogs = 1000;

    explicit ServiceLogSender(LogSenderOptions options);

    void addLog(const LogEvent& event);
    // Starts the send cycle; once.
    void init();
    // One push attempt; re-arms the timer when it ends.
    QCoro::Task<void> sendLogs();
    // The last push before the program stops: what is buffered, waiting `timeLimit` at most.
    QCoro::Task<void> pushPending(std::chrono::milliseconds timeLimit);

    const Logs& logs() const { return m_logs; }
    bool isTimerActive() const { return m_timer.isActive(); }

    Json getBody(const Logs& snapshot) const;
    Json getStream(const Logs& snapshot) const;
    Json getStreamLabels() const;
    static Json logsToJson(const Logs& snapshot);

private:
    QCoro::Task<void> push(std::chrono::milliseconds timeLimit);
    void updateTimer();
    QNetworkRequest pushRequest() const;
    void onSuccessLogSend(const Logs& snapshot);
    void onErrorLogSend(const QString& error);
    void _removeOldLogs();
    void _removeLogsOlderThanAcceptableTime(const QString& text);
    static std::optional<std::chrono::system_clock::time_point>
    _parseOldestAcceptableTimestamp(const QString& text);
    // Removes the entries before `limit`; returns how many.
    qsizetype removeOlderThan(std::chrono::system_clock::time_point limit);

    LogSenderOptions m_options;
    SecretScrubber m_scrubber;
    Logs m_logs;
    quint64 m_nextSerial = 0;
    QTimer m_timer;
    TelemetryHttp m_http; // last: it goes first, while what its callers resume into is still there
};
