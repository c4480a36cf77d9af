/*
 * Reads a queue message body into a RabbitMessage, choosing the type of its data by the method,
 * and reports whom the message addresses.
 */
#include "RabbitMessage.h"

#include "JsonText.h"

std::pair<QString, QString> RabbitMessage::addressee() const {
    if (const auto* created = task())
        return {created->terminalId, created->componentKey};
    if (const auto* update = configUpdate())
        return {update->terminalId, update->key};
    // Methods other than the two known ones keep raw JSON and so give two empty strings.
    return {};
}

RabbitMessage RabbitMessage::read(const JsonValue& body, CreateTaskData::Reading reading) {
    if (!body.isObject())
        body.fail("an object");
    RabbitMessage message;
    message.method = body.required("method", "a text").text();
    const JsonValue data = body.required("data", "an object");
    if (!data.isObject())
        data.fail("an object");
    if (message.method == QLatin1String("create_task")) {
        message.data = CreateTaskData::read(data, reading);
    } else if (message.isConfigUpdate()) {
        const Json update = data.toJson();
        // The data is copied into a tree for JsonReader, keeping its path for error reports.
        message.data = UpdateConfigData::fromJson(JsonReader(update, data.path()));
    } else {
        message.data = data.toJson();
    }
    return message;
}
