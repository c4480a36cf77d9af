/*
 * Turns the data of a "create_task" message into a CreateTaskData and back into JSON. read copies
 * only the envelope keys into a tree, so the shared envelope reader handles them as it does for
 * every task. It then checks "created_at" with parseDateTime. The payload becomes an app context
 * for "gs_update_context" tasks and stays raw JSON for the rest. toJson writes the envelope, the
 * payload or context, and the received "created_at" text unchanged.
 */
#include "CreateTaskData.h"

#include "JsonText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

std::optional<CreateTaskData::Time> CreateTaskData::parseDateTime(const QString& text) {
    // Qt reads whole seconds here; the fraction (up to nanoseconds on the wire) is read apart.
    static const QRegularExpression fraction(QStringLiteral("[.,](\\d+)"));
    QString seconds = text;
    qint64 micros = 0;
    if (const auto match = fraction.match(text); match.hasMatch()) {
        // Digits past the sixth are cut and short fractions are padded on the right: ".5" becomes
        // "500000", or 500000 µs, and ".1234567891" becomes 123456 µs.
        micros = match.captured(1).left(6).leftJustified(6, QLatin1Char('0')).toLongLong();
        // Only the fraction is removed, so the seconds and any zone suffix still reach Qt.
        seconds.remove(match.capturedStart(), match.capturedLength());
    }
    const QDateTime time = QDateTime::fromString(seconds, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    // The fraction was stripped before Qt parsed the text, so Qt's milliseconds are whole seconds
    // and adding the microseconds counts nothing twice.
    return Time(std::chrono::milliseconds(time.toMSecsSinceEpoch())) + std::chrono::microseconds(micros);
}

CreateTaskData CreateTaskData::read(const JsonValue& data, Reading reading) {
    // The envelope's fields as a tree, to read them as every task is read.
    static constexpr std::string_view envelopeKeys[] = {"id",     "terminal_id", "component_key",
                                                        "method", "created_at",  "relative_expiration"};
    Json envelope = Json::object();
    data.forEachField([&envelope](std::string_view key, const JsonValue& value) {
        if (std::ranges::find(envelopeKeys, key) != std::end(envelopeKeys))
            envelope[std::string(key)] = value.toJson();
    });
    const JsonReader reader(envelope, data.path());
    CreateTaskData task;
    task.readEnvelope(reader, Missing::ReadsEmpty);
    task.createdAtText = reader.optionalString("created_at");
    // An absent "created_at" leaves both fields empty; a present one that does not parse throws
    // instead of being dropped.
    if (task.createdAtText) {
        task.createdAt = parseDateTime(*task.createdAtText);
        if (!task.createdAt)
            JsonReader::fail(reader.pathOf("created_at"), "an ISO 8601 date-time", &reader.raw("created_at"));
    }
    const std::optional<JsonValue> payload = data.find("payload");
    if (task.isGsUpdateContext()) {
        // A missing or non-object payload is the default context.
        const bool readable = payload && payload->isObject();
        const std::optional<JsonValue> terminalId = readable ? payload->find("terminalId") : std::nullopt;
        if (terminalId && terminalId->isString())
            task.contextTerminalId = terminalId->text();
        // With Reading::envelope the context stays empty and only the terminal id is taken, so
        // RabbitMessage::lacksContext reports the task as still to be read.
        if (reading == Reading::whole)
            task.context = readable ? AppContext::read(*payload) : AppContext{};
    } else if (payload && !payload->isNull()) {
        task.payload = payload->toJson();
    }
    return task;
}

Json CreateTaskData::toJson() const {
    Json json = Json::object();
    writeEnvelope(json);
    // A task with a context writes that context as its payload.
    json["payload"] = context ? context->toJson() : payload;
    if (createdAtText)
        json["created_at"] = createdAtText->toStdString();
    return json;
}
