/*
 * Builds the error-reporting service's JSON event from an ErrorReport and wraps it in an envelope.
 * build assembles the event with helpers for tags, exception, request and response. stackFrames
 * turns printed trace lines into frames, and envelope serializes the finished event behind two
 * header lines. Every time goes through timestamp, which converts to UTC first.
 */
#include "SentryEvent.h"

#include "JsonReader.h"

#include <QRegularExpression>

namespace {
// Each name/value pair becomes a string member; no entries give an empty object.
Json fields(const ErrorReportFields& entries) {
    Json object = Json::object();
    for (const auto& [name, value] : entries)
        object[name.toStdString()] = value.toStdString();
    return object;
}

// The exception block always holds exactly one value. mechanism appears only with a mechanismType,
// and stacktrace only when at least one frame was parsed.
Json exception(const ErrorReport& report) {
    Json value{{"type", report.errorType.toStdString()}, {"value", report.errorText.toStdString()}};
    if (report.mechanismType) {
        Json mechanism{{"type", report.mechanismType->toStdString()}};
        if (report.mechanismDescription)
            mechanism["description"] = report.mechanismDescription->toStdString();
        value["mechanism"] = mechanism;
    }
    const Json frames = SentryEvent::stackFrames(report.stackTrace);
    if (!frames.empty())
        value["stacktrace"] = Json{{"frames", frames}};
    return Json{{"values", Json::array({value})}};
}

Json request(const ErrorReportRequest& request) {
    Json json{{"url", request.url.toStdString()}, {"method", request.method.toStdString()}};
    if (request.query)
        json["query_string"] = request.query->toStdString();
    // headers is written even without entries, as an empty object.
    json["headers"] = fields(request.headers);
    if (request.data)
        json["data"] = request.data->toStdString();
    return json;
}

Json response(const ErrorReportResponse& response) {
    Json json{{"type", "response"}, {"status_code", response.statusCode}};
    if (response.body)
        json["data"] = response.body->toStdString();
    if (response.bodySize)
        json["body_size"] = *response.bodySize;
    return json;
}
} // namespace

std::string SentryEvent::timestamp(const QDateTime& time) {
    // Converting with toUTC first makes the trailing Z true; zzz adds the milliseconds.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

Json SentryEvent::build(const ErrorReport& report, const QString& eventId, const QDateTime& time,
                        const Source& source, const Json& breadcrumbs) {
    // These six members are always present. The optional ones below are added only when set, so
    // absent data leaves no null members.
    Json event{{"event_id", eventId.toStdString()},
               {"timestamp", timestamp(time)},
               {"platform", "native"},
               {"level", report.level.toStdString()},
               {"release", source.release.toStdString()},
               {"environment", source.environment.toStdString()}};
    if (report.transaction)
        event["transaction"] = report.transaction->toStdString();
    if (!report.tags.empty())
        event["tags"] = fields(report.tags);
    event["exception"] = exception(report);
    if (report.request)
        event["request"] = request(*report.request);
    if (report.response)
        event["contexts"] = Json{{"response", response(*report.response)}};
    if (!breadcrumbs.empty())
        event["breadcrumbs"] = Json{{"values", breadcrumbs}};
    event["sdk"] = Json{{"name", source.sdkName.toStdString()}, {"version", source.sdkVersion.toStdString()}};
    return event;
}

Json SentryEvent::breadcrumb(const ErrorBreadcrumb& breadcrumb, const QDateTime& time) {
    // Only the category "http" gives the type "http"; every other category is "default".
    const bool http = breadcrumb.category == QLatin1String("http");
    return Json{{"timestamp", timestamp(time)},
                {"type", http ? "http" : "default"},
                {"category", breadcrumb.category.toStdString()},
                {"message", breadcrumb.message.toStdString()},
                {"data", fields(breadcrumb.data)}};
}

Json SentryEvent::stackFrames(const QString& stackTrace) {
    // "handle() (src/main.cpp:42)" gives function "handle()", filename "src/main.cpp" and lineno
    // 42. A trailing column, as in "a.cpp:7:3", is matched and dropped.
    static const QRegularExpression place(QStringLiteral("^(.*?)[ (]*([^ ()]+?):(\\d+)(?::\\d+)?\\)?$"));
    Json frames = Json::array();
    const QStringList lines = stackTrace.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Lines are walked in reverse, so the innermost call, printed first, ends up last.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        // Lines of only spaces survive SkipEmptyParts and are dropped here after trimming.
        if (line.isEmpty())
            continue;
        Json frame = Json::object();
        const auto match = place.match(line);
        // Without a file:line ending, the whole line becomes the function. A bare
        // "src/main.cpp:42" matches with an empty function, so that frame carries only its place.
        const QString function = match.hasMatch() ? match.captured(1).trimmed() : line;
        if (!function.isEmpty())
            frame["function"] = function.toStdString();
        if (match.hasMatch()) {
            frame["filename"] = match.captured(2).toStdString();
            frame["lineno"] = match.captured(3).toInt();
        }
        frames.push_back(frame);
    }
    return frames;
}

QByteArray SentryEvent::envelope(const Json& event, const QDateTime& sentAt, const Source& source) {
    // event must hold event_id, which build always sets; at() throws otherwise.
    const std::string payload = JsonReader::dump(event);
    const Json header{
        {"event_id", event.at("event_id")},
        {"sent_at", timestamp(sentAt)},
        {"sdk", Json{{"name", source.sdkName.toStdString()}, {"version", source.sdkVersion.toStdString()}}}};
    // length is the byte count of the serialized payload, the same bytes written below.
    const Json item{{"type", "event"}, {"length", payload.size()}, {"content_type", "application/json"}};
    return QByteArray::fromStdString(JsonReader::dump(header) + '\n' + JsonReader::dump(item) + '\n' +
                                     payload + '\n');
}
