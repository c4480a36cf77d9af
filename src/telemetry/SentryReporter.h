#pragma once

#include "ErrorReporter.h"
#include "JsonSerializableModel.h"
#include "SecretScrubber.h"
#include "SentryDsn.h"
#include "SentryEvent.h"
#include "SentryOptions.h"
#include "TelemetryHttp.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <deque>

// The error-reporting client: turns each report into an event and sends it to the service's
// envelope endpoint. Undelivered events wait in a bounded queue (the oldest are dropped first) and
// are retried with a growing pause, so an unreachable service neither blocks the event loop nor
// grows memory. Lives on the UI thread.
class SentryReporter : public QObject, public ErrorReporter {
public:
    SentryReporter(SentryDsn dsn, SentryOptions options);

    void capture(const ErrorReport& report) override;
    void addBreadcrumb(const ErrorBreadcrumb& breadcrumb) override;

    qsizetype queuedEvents() const { return qsizetype(m_queue.size()); }
    qsizetype droppedEvents() const { return m_dropped; }
    static inline const QString sdkName = QStringLiteral("guest-screen.native");

private:
    struct Envelope {
        quint64 serial;
        QByteArray bytes;
    };

    void enqueue(QByteArray envelope);
    void sendNext();
    QCoro::Task<void> deliver();
    // False for an answer that will not change on a retry (the event is dropped).
    static bool isWorthRetrying(const std::optional<int>& status);
    void forget(quint64 serial);

    SentryDsn m_dsn;
    SentryOptions m_options;
    SentryEvent::Source m_source;
    SecretScrubber m_scrubber;
    std::deque<Envelope> m_queue;
    Json m_breadcrumbs = Json::array();
    quint64 m_nextSerial = 0;
    qsizetype m_dropped = 0;
    bool m_sending = false;
    std::chrono::milliseconds m_retryDelay;
    QTimer m_retryTimer;
    TelemetryHttp m_http; // last: it goes first, while what its callers resume into is still there
};
