#include "RabbitMessage.h"

std::pair<QString, QString> RabbitMessage::addressee() const {
    if (const auto* created = task())
        return {created->terminalId, created->componentKey};
    if (const auto* update = configUpdate())
        return {update->terminalId, update->key};
    return {};
}

RabbitMessage RabbitMessage::fromJson(Json json) {
    const JsonReader reader(json);
    RabbitMessage message;
    message.method = reader.string("method");
    const JsonReader data = reader.object("data");
    if (message.method == QLatin1String("create_task"))
        message.data = CreateTaskData::fromJson(std::move(json["data"]), data.path());
    else if (message.isConfigUpdate())
        message.data = UpdateConfigData::fromJson(data);
    else
        message.data = std::move(json["data"]);
    return message;
}
