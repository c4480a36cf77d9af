#include "RabbitMessage.h"

std::pair<QString, QString> RabbitMessage::addressee() const {
    if (const auto* created = task())
        return {created->terminalId, created->componentKey};
    if (const auto* update = configUpdate())
        return {update->terminalId, update->key};
    return {};
}

RabbitMessage RabbitMessage::fromJson(const JsonReader& reader) {
    RabbitMessage message;
    message.method = reader.string("method");
    const JsonReader data = reader.object("data");
    if (message.method == QLatin1String("create_task"))
        message.data = CreateTaskData::fromJson(data);
    else if (message.isConfigUpdate())
        message.data = UpdateConfigData::fromJson(data);
    else
        message.data = data.json();
    return message;
}
