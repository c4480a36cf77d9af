/*
 * Keeps the link's event counters and last-event times, and turns them into one log line per
 * window. init starts a UtilsTimer with the summary period; its callback logs the line and resets
 * the window. onDispose cancels the timer and logs the final partial window. ServiceRabbit calls
 * the mark methods as events occur. Counters go back to zero each window, while the last-event
 * times and the connected flag carry over.
 */
#include "ServiceConnectionHealth.h"

#include "LinkTimings.h"
#include "Log.h"
#include "UtilsTimer.h"

#include <algorithm>

namespace {
// Local time to the millisecond, or "null" when the event has not happened since construction,
// because resetWindow never clears these times.
QString printed(const std::optional<QDateTime>& time) {
    return time ? time->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) : QStringLiteral("null");
}

QString printed(bool flag) {
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

// A linear search over the pairs keeps keys in the order they first arrived, which printed()
// relies on; e.g. add("a"), add("b"), add("a") prints "a:2,b:1".
void ServiceConnectionHealth::CountMap::add(const QString& key) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const auto& entry) { return entry.first == key; });
    if (it == m_entries.end())
        m_entries.emplace_back(key, 1);
    else
        ++it->second;
}

// An unknown key yields 0 and is not inserted.
int ServiceConnectionHealth::CountMap::count(const QString& key) const {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const auto& entry) { return entry.first == key; });
    return it == m_entries.end() ? 0 : it->second;
}

QString ServiceConnectionHealth::CountMap::printed() const {
    if (m_entries.empty())
        return QStringLiteral("-");
    QStringList parts;
    for (const auto& [key, count] : m_entries)
        parts.push_back(key + QLatin1Char(':') + QString::number(count));
    return parts.join(QLatin1Char(','));
}

// Calling init again cancels the earlier timer first, so two timers never run at once. The window
// then restarts at now, but the counters already gathered are kept.
void ServiceConnectionHealth::init() {
    if (m_timer)
        m_timer->cancel();
    m_windowStart = QDateTime::currentDateTime();
    // With the default 30*60*1000 ms the start log shows 30 minutes.
    const auto period = LinkTimings::current().healthSummaryPeriod;
    m_timer = UtilsTimer::create(period, [this](UtilsTimer&) { logWindowSummary(); });
    logI(QStringLiteral("Мониторинг подключения запущен периодМинут[%1]")
             .arg(std::chrono::duration_cast<std::chrono::minutes>(period).count()));
}

// The timer is stopped before the last summary, so no tick can log after it; the summary itself
// then resets the window once more.
void ServiceConnectionHealth::onDispose() {
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    logWindowSummary();
}

QString ServiceConnectionHealth::summaryLine() const {
    // Whole minutes, truncated: 89 seconds gives 1.
    const qint64 minutes = m_windowStart.secsTo(QDateTime::currentDateTime()) / 60;
    const Counters& c = m_counters;
    // The three chained arg calls fill %1–%9, then %10–%18, then %19–%21, since each call replaces
    // the lowest remaining markers in order.
    return QStringLiteral(
               "Сводка состояния подключения окноМинут[%1] rabbitПодключенСейчас[%2] rabbitПодключения[%3] "
               "rabbitОтключения[%4] rabbitОшибки[%5] rabbitСообщения[%6] обновленияКонтекста[%7] "
               "ошибкиДекодированияRabbit[%8] subscribeУспех[%9] subscribeОшибки[%10] pingУспех[%11] "
               "pingОшибки[%12] игнорыПоПричинам[%13] subscribeУспехПоИсточнику[%14] "
               "subscribeОшибкиПоИсточнику[%15] последнееПодключениеRabbit[%16] "
               "последнееОтключениеRabbit[%17] последняяОшибкаRabbit[%18] "
               "последнееОбновлениеКонтекста[%19] последнийУспехSubscribe[%20] "
               "последняяОшибкаSubscribe[%21]")
        .arg(QString::number(minutes), printed(m_rabbitConnectedNow), QString::number(c.rabbitConnects),
             QString::number(c.rabbitDisconnects), QString::number(c.rabbitErrors),
             QString::number(c.rabbitMessages), QString::number(c.contextUpdates),
             QString::number(c.rabbitDecodeErrors), QString::number(c.subscribeSuccesses))
        .arg(QString::number(c.subscribeErrors), QString::number(c.pingSuccesses),
             QString::number(c.pingErrors), c.ignoredByReason.printed(),
             c.subscribeSuccessesBySource.printed(), c.subscribeErrorsBySource.printed(),
             printed(m_lastRabbitConnect), printed(m_lastRabbitDisconnect), printed(m_lastRabbitError))
        .arg(printed(m_lastContextUpdate), printed(m_lastSubscribeSuccess), printed(m_lastSubscribeError));
}

// The window restarts right after logging, so each event appears in exactly one summary line.
void ServiceConnectionHealth::logWindowSummary() {
    logI(summaryLine());
    resetWindow();
}

// Only the counters and the window start are cleared; the last-event times and
// m_rabbitConnectedNow persist across windows.
void ServiceConnectionHealth::resetWindow() {
    m_windowStart = QDateTime::currentDateTime();
    m_counters = Counters{};
}

void ServiceConnectionHealth::markRabbitConnected() {
    m_rabbitConnectedNow = true;
    ++m_counters.rabbitConnects;
    m_lastRabbitConnect = QDateTime::currentDateTime();
}

void ServiceConnectionHealth::markRabbitDisconnected() {
    m_rabbitConnectedNow = false;
    ++m_counters.rabbitDisconnects;
    m_lastRabbitDisconnect = QDateTime::currentDateTime();
}

// Unlike connects and disconnects, an error is also logged at once, besides being counted.
void ServiceConnectionHealth::markRabbitError(const QString& error) {
    ++m_counters.rabbitErrors;
    m_lastRabbitError = QDateTime::currentDateTime();
    logE(QStringLiteral("Мониторинг подключения: ошибка Rabbit [%1]").arg(error));
}

void ServiceConnectionHealth::markRabbitDecodeError(const QString& error) {
    ++m_counters.rabbitDecodeErrors;
    logE(QStringLiteral("Мониторинг подключения: ошибка декодирования Rabbit [%1]").arg(error));
}

// createdAt is the sender's text as received. Without it, the update is still counted and timed,
// but not logged.
void ServiceConnectionHealth::markContextUpdated(const std::optional<QString>& createdAt) {
    ++m_counters.contextUpdates;
    m_lastContextUpdate = QDateTime::currentDateTime();
    if (createdAt)
        logI(QStringLiteral("Мониторинг подключения: контекст обновлен createdAt[%1]").arg(*createdAt));
}

// The source is tallied too, so the summary shows which caller's subscribes succeeded.
void ServiceConnectionHealth::markSubscribeSuccess(const QString& source) {
    ++m_counters.subscribeSuccesses;
    m_lastSubscribeSuccess = QDateTime::currentDateTime();
    m_counters.subscribeSuccessesBySource.add(source);
}

void ServiceConnectionHealth::markSubscribeError(const QString& error, const QString& source) {
    ++m_counters.subscribeErrors;
    m_lastSubscribeError = QDateTime::currentDateTime();
    m_counters.subscribeErrorsBySource.add(source);
    logE(QStringLiteral("Мониторинг подключения: ошибка subscribe источник[%1] ошибка[%2]")
             .arg(source, error));
}

// A missing error text still counts; only the log line is skipped.
void ServiceConnectionHealth::markPingError(const std::optional<QString>& error) {
    ++m_counters.pingErrors;
    if (error)
        logE(QStringLiteral("Мониторинг подключения: ошибка ping [%1]").arg(*error));
}
