/*
 * Buffers log events under increasing serials and posts the whole buffer to Loki as one labelled
 * stream. The single-shot timer launches a push. The push drops entries past the maximum age,
 * snapshots the buffer and posts it. On success it removes everything up to the snapshot's last
 * serial; on failure it logs the error and, for a timestamp rejection, prunes entries older than
 * the cut-off the service names. Either outcome re-arms the timer, so the period runs from the end
 * of one push.
 */
#include "ServiceLogSender.h"

#include "JsonReader.h"
#include "Log.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "TelemetryHttp.h"
#include "UnhandledErrors.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

using namespace std::chrono;

namespace {
// A time as the log prints it, in UTC: it ends with "Z".
QString printed(system_clock::time_point time) {
    const auto msecs = duration_cast<milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
           QLatin1Char('Z');
}

// Only present, non-empty values become labels; otherwise the key is left out.
void putLabel(Json& labels, const char* name, const std::optional<QString>& value) {
    if (value && !value->isEmpty())
        labels[name] = value->toStdString();
}
} // namespace

ServiceLogSender::ServiceLogSender(LogSenderOptions options)
    : m_options(std::move(options))
    , m_scrubber(m_options.secrets + QStringList{m_options.user, m_options.password}) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { launchGuarded(sendLogs()); });
}

void ServiceLogSender::addLog(const LogEvent& event) {
    // The buffer is trimmed before the new entry is added, so it peaks at maxLogs plus one: at
    // 1001 entries, the next event pops one and pushes one, staying at 1001.
    while (qsizetype(m_logs.size()) > maxLogs)
        m_logs.pop_front();
    m_logs.push_back(BufferedLog{m_nextSerial++, event.message, event.time});
}

void ServiceLogSender::init() {
    // Without an address the timer is never armed, so no periodic push runs.
    if (m_options.baseUrl.isEmpty()) {
        logI(QStringLiteral("Отправка логов выключена: не задан адрес сервиса логов"));
        return;
    }
    updateTimer();
}

void ServiceLogSender::updateTimer() {
    m_timer.start(m_options.sendPeriod);
}

QCoro::Task<void> ServiceLogSender::sendLogs() {
    return push(m_options.pushTimeLimit);
}

QCoro::Task<void> ServiceLogSender::pushPending(milliseconds timeLimit) {
    if (m_options.baseUrl.isEmpty())
        co_return;
    // The timer is stopped so a periodic push cannot start alongside this last one; asking for
    // 2000 ms under a configured 10000 ms waits 2000 ms.
    m_timer.stop();
    co_await push(std::min(timeLimit, m_options.pushTimeLimit));
}

QCoro::Task<void> ServiceLogSender::push(milliseconds timeLimit) {
    QPointer<ServiceLogSender> self(this);
    _removeOldLogs();
    // This is a copy: events added while the post is awaited are not in it, so they are not
    // removed as sent.
    const Logs snapshot = m_logs;
    TelemetryAnswer answer;
    try {
        QNetworkRequest request = pushRequest();
        QByteArray body = QByteArray::fromStdString(JsonReader::dump(getBody(snapshot)));
        auto post = m_http.post(std::move(request), std::move(body), timeLimit);
        answer = co_await std::move(post);
    } catch (const std::exception& error) {
        answer.error = QString::fromUtf8(error.what());
    }
    // A cancelled answer means the client is being destroyed; the timer is then not re-armed.
    if (!self || answer.cancelled)
        co_return;
    if (answer.isSuccess())
        onSuccessLogSend(snapshot);
    else if (answer.status)
        onErrorLogSend(QStringLiteral("Ошибка отправки логов код(%1) [%2]")
                           .arg(QString::number(*answer.status), QString::fromUtf8(answer.body)));
    else
        onErrorLogSend(answer.error);
}

QNetworkRequest ServiceLogSender::pushRequest() const {
    QString base = m_options.baseUrl;
    // One trailing slash is dropped so that the path's own leading slash does not double.
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QNetworkRequest request(QUrl(base + pushPath));
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("X-Scope-OrgID", "guest-screen");
    const QByteArray account = (m_options.user + QLatin1Char(':') + m_options.password).toUtf8();
    // The Basic credentials are the Base64 of "user:password".
    request.setRawHeader("Authorization", "Basic " + account.toBase64());
    return request;
}

Json ServiceLogSender::getBody(const Logs& snapshot) const {
    Json body{{"streams", Json::array({getStream(snapshot)})}};
    m_scrubber.scrub(body);
    return body;
}

Json ServiceLogSender::getStream(const Logs& snapshot) const {
    return Json{{"stream", getStreamLabels()}, {"values", logsToJson(snapshot)}};
}

Json ServiceLogSender::getStreamLabels() const {
    Json labels = Json::object();
    // guest_id is always sent, as an empty string when no guest-id function was given; the context
    // labels follow only when a context service is registered and holds a context.
    labels["guest_id"] = (m_options.guestId ? m_options.guestId() : QString()).toStdString();
    if (!di.isRegistered<ServiceAppContext>())
        return labels;
    const auto context = di.get<ServiceAppContext>().context();
    if (!context)
        return labels;
    putLabel(labels, "context_terminalID", context->terminalId);
    if (context->order) {
        putLabel(labels, "context_orderNum", context->order->number);
        putLabel(labels, "context_orderId", context->order->id);
    }
    return labels;
}

Json ServiceLogSender::logsToJson(const Logs& snapshot) {
    Json values = Json::array();
    for (const BufferedLog& log : snapshot) {
        // Loki takes nanoseconds as a decimal string. Counting microseconds and multiplying by
        // 1000 leaves the last three digits zero: 1.5 s after the epoch gives "1500000000".
        const auto nanoseconds = duration_cast<microseconds>(log.time.time_since_epoch()).count() * 1000;
        values.push_back(Json::array({std::to_string(nanoseconds), log.message.toStdString()}));
    }
    return values;
}

void ServiceLogSender::onSuccessLogSend(const Logs& snapshot) {
    // Entries are kept in serial order; everything up to the snapshot's last entry was pushed.
    if (!snapshot.empty()) {
        const quint64 last = snapshot.back().serial;
        // Entries added during the push have larger serials and stay; a snapshot of serials 5 to
        // 9, with 10 and 11 arriving meanwhile, leaves 10 and 11.
        while (!m_logs.empty() && m_logs.front().serial <= last)
            m_logs.pop_front();
    }
    updateTimer();
}

void ServiceLogSender::onErrorLogSend(const QString& error) {
    logE(QStringLiteral("Ошибка при отправке логов в loki [%1]").arg(m_scrubber.scrub(error)));
    // The error text for an HTTP status carries both the code and the body, so this matches a 400
    // whose body reports an entry as too far behind.
    if (error.contains(QStringLiteral("400")) && error.contains(QStringLiteral("too far behind"))) {
        logI(QStringLiteral("Удаляем старые логи из-за ошибки таймстемпов"));
        _removeLogsOlderThanAcceptableTime(error);
    }
    updateTimer();
}

void ServiceLogSender::_removeOldLogs() {
    const auto removed = removeOlderThan(system_clock::now() - m_options.maxAge);
    if (removed > 0)
        logI(QStringLiteral("Удалено старых логов: %1").arg(removed));
}

void ServiceLogSender::_removeLogsOlderThanAcceptableTime(const QString& text) {
    const auto timestamp = _parseOldestAcceptableTimestamp(text);
    if (!timestamp)
        return;
    const auto removed = removeOlderThan(*timestamp);
    logI(QStringLiteral("Удалено %1 логов старше %2").arg(QString::number(removed), printed(*timestamp)));
}

// The whole timestamp Loki names, fraction and zone included ("2024-05-01T13:00:00.25+03:00"): a
// cut-off read without its offset would be off by hours. Without a zone it is local time.
std::optional<system_clock::time_point>
ServiceLogSender::_parseOldestAcceptableTimestamp(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(oldest acceptable timestamp is: ((\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)(?:[.,](\d+))?(Z|[+-]\d\d(?::?\d\d)?)?))"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString zone = match.captured(4);
    // Offsets are brought to the "+hh:mm" form: "+03" and "+0300" both become "+03:00", while "Z"
    // and "+03:00" pass unchanged.
    if (zone.size() == 3) // "+03"
        zone += QStringLiteral(":00");
    else if (zone.size() == 5) // "+0300"
        zone.insert(3, QLatin1Char(':'));
    // The fraction is left out here and added below with nanosecond precision.
    const QDateTime seconds = QDateTime::fromString(match.captured(2) + zone, Qt::ISODate);
    if (!seconds.isValid()) {
        logE(QStringLiteral("Ошибка парсинга времени из ошибки Loki: invalid date-time [%1]")
                 .arg(match.captured(1)));
        return std::nullopt;
    }
    // The fraction is cut to nine digits and padded on the right with zeros, so it reads as
    // nanoseconds: ".25" gives 250000000 ns, which is 250 ms, and no fraction gives zero.
    const QString fraction = match.captured(3).left(9).leftJustified(9, QLatin1Char('0'));
    return system_clock::time_point(milliseconds(seconds.toMSecsSinceEpoch())) +
           duration_cast<system_clock::duration>(nanoseconds(fraction.toLongLong()));
}

qsizetype ServiceLogSender::removeOlderThan(system_clock::time_point limit) {
    // The comparison is strict, so entries exactly at the limit stay.
    return std::erase_if(m_logs, [limit](const BufferedLog& log) { return log.time < limit; });
}
