#pragma once

#include "CreateTaskData.h"
#include "UpdateConfigData.h"

#include <variant>

// The envelope of every message on the guest screen's queue: a method and its data.
class RabbitMessage {
public:
    QString method;
    // CreateTaskData for "create_task", UpdateConfigData for "update_config", else the raw object.
    std::variant<CreateTaskData, UpdateConfigData, Json> data;

    bool isConfigUpdate() const { return method == QLatin1String("update_config"); }
    const CreateTaskData* task() const { return std::get_if<CreateTaskData>(&data); }
    const UpdateConfigData* configUpdate() const { return std::get_if<UpdateConfigData>(&data); }
    bool isGsUpdateContext() const { return task() && task()->isGsUpdateContext(); }
    // The terminal id and component the message is addressed to; empty for unknown methods.
    std::pair<QString, QString> addressee() const;

    // Its context is still to be read (the body was read for its envelope).
    bool lacksContext() const { return isGsUpdateContext() && !task()->context; }

    // Throws JsonDecodeError.
    static RabbitMessage read(const JsonValue& body, CreateTaskData::Reading reading);
};
