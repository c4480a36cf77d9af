/*
 * Names the recipient of a task's answer by terminal, device and component, as text under
 * "terminal_id", "device_name" and "component_key". toJson writes the same keys fromJson reads, so
 * the payload round-trips unchanged.
 */
#pragma once

#include "JsonReader.h"

// The payload of a new task: who the answer is for.
class TaskPayload : public JsonSerializableModel {
public:
    QString terminalId;
    QString deviceName;
    QString componentKey;

    static TaskPayload fromJson(const JsonReader& reader) {
        TaskPayload model;
        model.terminalId = reader.string("terminal_id");
        model.deviceName = reader.string("device_name");
        model.componentKey = reader.string("component_key");
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["terminal_id"] = terminalId.toStdString();
        json["device_name"] = deviceName.toStdString();
        json["component_key"] = componentKey.toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("TaskPayload"); }
};
