#include "CreateTaskData.h"

#include <QDateTime>
#include <QRegularExpression>

std::optional<CreateTaskData::Time> CreateTaskData::parseDateTime(const QString& text) {
    // Qt reads whole seconds here; the fraction (up to nanoseconds on the wire) is read apart.
    static const QRegularExpression fraction(QStringLiteral("[.,](\\d+)"));
    QString seconds = text;
    qint64 micros = 0;
    if (const auto match = fraction.match(text); match.hasMatch()) {
        micros = match.captured(1).left(6).leftJustified(6, QLatin1Char('0')).toLongLong();
        seconds.remove(match.capturedStart(), match.capturedLength());
    }
    const QDateTime time = QDateTime::fromString(seconds, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return Time(std::chrono::milliseconds(time.toMSecsSinceEpoch())) + std::chrono::microseconds(micros);
}

CreateTaskData CreateTaskData::fromJson(Json json, const QString& path) {
    const JsonReader reader(json, path);
    CreateTaskData task;
    task.readEnvelope(reader, Missing::ReadsEmpty);
    task.createdAtText = reader.optionalString("created_at");
    if (task.createdAtText) {
        task.createdAt = parseDateTime(*task.createdAtText);
        if (!task.createdAt)
            JsonReader::fail(reader.pathOf("created_at"), "an ISO 8601 date-time", &reader.raw("created_at"));
    }
    const Json* payload = reader.has("payload") ? &reader.raw("payload") : nullptr;
    if (task.isGsUpdateContext()) {
        // A missing, empty or non-object payload is the default context. The context read is all
        // that is kept.
        const bool readable = payload && payload->is_object() && !payload->empty();
        task.context = readable ? AppContext::fromJson(reader.object("payload")) : AppContext{};
    } else if (payload) {
        task.payload = std::move(json["payload"]);
    }
    return task;
}

Json CreateTaskData::toJson() const {
    Json json = Json::object();
    writeEnvelope(json);
    json["payload"] = context ? context->toJson() : payload;
    if (createdAtText)
        json["created_at"] = createdAtText->toStdString();
    return json;
}
