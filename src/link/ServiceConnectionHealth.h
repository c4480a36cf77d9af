/*
 * Declares the link's health tally. Integer counters and three CountMaps are bundled in Counters,
 * so one assignment clears a window, while the last-event times sit outside it and survive. As a
 * Disposable, its onDispose flushes a final summary. init must run for periodic summaries to
 * start. The mark methods only update state, which counters() and rabbitConnectedNow() expose for
 * reading.
 */
#pragma once

#include "Registry.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class UtilsTimer;

// Counts what happens on the terminal link and logs one summary line per window (30 minutes),
// after which the counters start again from zero.
class ServiceConnectionHealth : public Disposable {
public:
    // Reason or source → count, in first-insertion order.
    class CountMap {
    public:
        void add(const QString& key);
        int count(const QString& key) const;
        bool isEmpty() const { return m_entries.empty(); }
        void clear() { m_entries.clear(); }
        // "key:count,key:count", or "-" when empty.
        QString printed() const;

    private:
        // Pairs instead of a map keep iteration in insertion order; a key appears once, since add
        // increments an existing entry.
        std::vector<std::pair<QString, int>> m_entries;
    };

    // One aggregate, so resetWindow can replace it with Counters{}; a counter added here resets
    // with the rest.
    struct Counters {
        int rabbitConnects = 0;
        int rabbitDisconnects = 0;
        int rabbitErrors = 0;
        int rabbitMessages = 0;
        int contextUpdates = 0;
        int rabbitDecodeErrors = 0;
        int subscribeSuccesses = 0;
        int subscribeErrors = 0;
        int pingSuccesses = 0;
        int pingErrors = 0;
        CountMap ignoredByReason;
        CountMap subscribeSuccessesBySource;
        CountMap subscribeErrorsBySource;
    };

    void init();
    void logWindowSummary();
    void onDispose() override;

    void markRabbitConnected();
    void markRabbitDisconnected();
    void markRabbitError(const QString& error);
    // count lets one call cover a batch, as ServiceRabbit does for superseded contexts.
    void markRabbitMessageReceived(int count = 1) { m_counters.rabbitMessages += count; }
    void markRabbitDecodeError(const QString& error);
    void markRabbitIgnored(const QString& reason) { m_counters.ignoredByReason.add(reason); }
    void markContextUpdated(const std::optional<QString>& createdAt);
    void markSubscribeSuccess(const QString& source);
    void markSubscribeError(const QString& error, const QString& source);
    void markPingSuccess() { ++m_counters.pingSuccesses; }
    void markPingError(const std::optional<QString>& error);

    const Counters& counters() const { return m_counters; }
    bool rabbitConnectedNow() const { return m_rabbitConnectedNow; }
    QString summaryLine() const;

private:
    void resetWindow();

    // Set at construction, so a summary before init measures from object creation.
    QDateTime m_windowStart = QDateTime::currentDateTime();
    Counters m_counters;
    bool m_rabbitConnectedNow = false;
    std::optional<QDateTime> m_lastRabbitConnect;
    std::optional<QDateTime> m_lastRabbitDisconnect;
    std::optional<QDateTime> m_lastRabbitError;
    std::optional<QDateTime> m_lastContextUpdate;
    std::optional<QDateTime> m_lastSubscribeSuccess;
    std::optional<QDateTime> m_lastSubscribeError;
    // Null before init and after onDispose.
    std::shared_ptr<UtilsTimer> m_timer;
};
