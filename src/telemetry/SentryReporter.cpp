/*
 * Samples each error report, builds it into an event with the recent breadcrumbs, scrubs secrets
 * and queues its envelope. One deliver coroutine then posts the queue's head until the queue is
 * empty or a retryable failure arms the single-shot retry timer, whose timeout resumes sending
 * through sendNext. m_sending and the timer keep at most one delivery running at a time.
 */
#include "SentryReporter.h"

#include "Log.h"
#include "TelemetryHttp.h"
#include "UnhandledErrors.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QUuid>

SentryReporter::SentryReporter(SentryDsn dsn, SentryOptions options)
    : m_dsn(std::move(dsn))
    , m_options(std::move(options))
    , m_source{m_options.release, m_options.environment, sdkName, QStringLiteral(GS_VERSION)}
    , m_scrubber(m_options.secrets + QStringList{m_dsn.publicKey()})
    , m_retryDelay(m_options.firstRetryDelay) {
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { sendNext(); });
}

void SentryReporter::capture(const ErrorReport& report) {
    // With a rate of 0.25, only draws below 0.25 keep the event, about one in four; a rate of 1 or
    // more skips the draw and keeps every event.
    if (m_options.sampleRate < 1.0 && QRandomGenerator::global()->generateDouble() >= m_options.sampleRate)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Json event =
        SentryEvent::build(report, QUuid::createUuid().toString(QUuid::Id128), now, m_source, m_breadcrumbs);
    // The scrubber was given the DSN's public key along with the configured secrets, and it runs
    // before the envelope is built, so the queued bytes come from the scrubbed event.
    m_scrubber.scrub(event);
    enqueue(SentryEvent::envelope(event, now, m_source));
}

void SentryReporter::addBreadcrumb(const ErrorBreadcrumb& breadcrumb) {
    m_breadcrumbs.push_back(SentryEvent::breadcrumb(breadcrumb, QDateTime::currentDateTimeUtc()));
    // At most one entry is removed per call, the oldest; with a limit of 3, the fourth crumb
    // pushes out the first.
    if (qsizetype(m_breadcrumbs.size()) > m_options.maxBreadcrumbs)
        m_breadcrumbs.erase(m_breadcrumbs.begin());
}

void SentryReporter::enqueue(QByteArray envelope) {
    // The oldest waiting event goes first; one being sent stays until its answer comes.
    const auto waitingFrom = m_queue.begin() + (m_sending && !m_queue.empty() ? 1 : 0);
    // When the only entry is the one being sent, nothing is dropped, and the new envelope takes
    // the queue one past the limit.
    if (qsizetype(m_queue.size()) >= m_options.maxQueuedEvents && waitingFrom != m_queue.end()) {
        m_queue.erase(waitingFrom);
        ++m_dropped;
        logD(QStringLiteral("Очередь отчётов об ошибках полна, старый отчёт удалён удалено[%1]")
                 .arg(m_dropped));
    }
    m_queue.push_back(Envelope{m_nextSerial++, std::move(envelope)});
    sendNext();
}

void SentryReporter::sendNext() {
    if (m_sending || m_retryTimer.isActive() || m_queue.empty())
        return;
    launchGuarded(deliver());
}

QCoro::Task<void> SentryReporter::deliver() {
    QPointer<SentryReporter> self(this);
    m_sending = true;
    while (!m_queue.empty()) {
        // This is a copy: while the post is awaited, enqueue may erase or add entries, so forget
        // later removes the sent envelope by its serial, not by its position.
        const Envelope head = m_queue.front();
        QNetworkRequest request(m_dsn.envelopeUrl());
        request.setRawHeader("Content-Type", "application/x-sentry-envelope");
        request.setRawHeader("X-Sentry-Auth",
                             m_dsn.authHeader(sdkName + QLatin1Char('/') + m_source.sdkVersion));
        auto post = m_http.post(std::move(request), head.bytes, m_options.sendTimeLimit);
        const TelemetryAnswer answer = co_await std::move(post);
        if (!self || answer.cancelled)
            co_return;
        if (!answer.isSuccess() && isWorthRetrying(answer.status)) {
            logD(QStringLiteral("Отчёт об ошибке не доставлен, повтор через %1 мс [%2]")
                     .arg(m_retryDelay.count())
                     .arg(answer.status ? QString::number(*answer.status) : answer.error));
            m_retryTimer.start(m_retryDelay);
            // The delay doubles after each retryable failure, up to the cap; a first delay of 1000
            // ms with a cap of 5000 ms gives pauses of 1000, 2000, 4000, 5000 and 5000.
            m_retryDelay = std::min(m_retryDelay * 2, m_options.maxRetryDelay);
            break;
        }
        if (!answer.isSuccess())
            logE(QStringLiteral("Отчёт об ошибке отклонён код(%1) [%2]")
                     .arg(QString::number(*answer.status), m_scrubber.scrub(QString::fromUtf8(answer.body))));
        // Reached on success or on a rejection that a retry would not change; either way the
        // envelope leaves the queue and the next failure waits the first delay again.
        m_retryDelay = m_options.firstRetryDelay;
        forget(head.serial);
    }
    m_sending = false;
}

bool SentryReporter::isWorthRetrying(const std::optional<int>& status) {
    // No answer, too many requests, or a fault of the service.
    return !status || *status == 408 || *status == 429 || *status >= 500;
}

void SentryReporter::forget(quint64 serial) {
    std::erase_if(m_queue, [serial](const Envelope& envelope) { return envelope.serial == serial; });
}
