/*
 * Decodes a task report from the terminals service: the shared envelope fields in strict mode,
 * then status, timestamps and the optional "payload" and "result". Absent optional parts stay
 * absent in toJson, so a report re-encodes with the keys it arrived with.
 */
#pragma once

#include "TaskEnvelope.h"

// A task as the terminals service reports it. "payload" and "result" are kept as received and
// left out when absent.
class TaskResponse : public JsonSerializableModel, public TaskEnvelope {
public:
    std::optional<Json> payload;
    qint64 status = 0;
    std::optional<Json> result;
    QString updatedAt;
    QString createdAt;

    static TaskResponse fromJson(const JsonReader& reader) {
        TaskResponse model;
        // Missing::Fails means a report lacking any envelope key fails here instead of reading as
        // empty.
        model.readEnvelope(reader, Missing::Fails);
        if (const auto payload = reader.optionalObject("payload"))
            model.payload = payload->json();
        model.status = reader.integer("status");
        // Whatever "result" holds is kept raw as long as the key exists.
        if (reader.has("result"))
            model.result = reader.raw("result");
        model.updatedAt = reader.string("updated_at");
        model.createdAt = reader.string("created_at");
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        writeEnvelope(json);
        if (payload)
            json["payload"] = *payload;
        json["status"] = status;
        if (result)
            json["result"] = *result;
        json["updated_at"] = updatedAt.toStdString();
        json["created_at"] = createdAt.toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("TaskResponse"); }
};
