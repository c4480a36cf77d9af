/*
 * Builds the body for creating a task: a method name, an expiry in seconds and the nested
 * TaskPayload, encoded under "method", "relative_expiration" and "payload".
 */
#pragma once

#include "TaskPayload.h"

// The body of a new task.
class TaskData : public JsonSerializableModel {
public:
    QString method;
    qint64 relativeExpiration = 0; // seconds
    TaskPayload payload;

    // The link check addressed to this guest screen itself.
    static TaskData guestScreenPing() {
        // The payload is left default, so toJson sends a payload object whose three texts are
        // empty, with method "guest_screen_ping" expiring after 10 seconds.
        TaskData data;
        data.method = QStringLiteral("guest_screen_ping");
        data.relativeExpiration = 10;
        return data;
    }

    static TaskData fromJson(const JsonReader& reader) {
        TaskData model;
        model.method = reader.string("method");
        model.relativeExpiration = reader.integer("relative_expiration");
        model.payload = TaskPayload::fromJson(reader.object("payload"));
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["method"] = method.toStdString();
        json["relative_expiration"] = relativeExpiration;
        json["payload"] = payload.toJson();
        return json;
    }
    QString typeName() const override { return QStringLiteral("TaskData"); }
};
