#pragma once

#include "AppContext.h"
#include "TaskEnvelope.h"

#include <chrono>
#include <optional>

// A task the POS plug-in created for this component, as it arrives in a "create_task" message.
class CreateTaskData : public JsonSerializableModel, public TaskEnvelope {
public:
    // The app context of a "gs_update_context" task; other tasks keep their payload as received.
    std::optional<AppContext> context;
    Json payload;
    // To the microsecond: the ordering window is measured in microseconds, finer than QDateTime.
    using Time = std::chrono::sys_time<std::chrono::microseconds>;
    std::optional<Time> createdAt;
    std::optional<QString> createdAtText;

    bool isGsUpdateContext() const { return method == QLatin1String("gs_update_context"); }
    bool isGuestScreenPing() const { return method == QLatin1String("guest_screen_ping"); }

    // Throws JsonDecodeError for a value of a wrong kind, an unreadable context or a bad "created_at".
    // The object at `path` is taken, so that a payload kept as received is moved, not copied.
    static CreateTaskData fromJson(Json json, const QString& path);
    // ISO 8601 with or without a zone (without one it is local time), its fraction read to the
    // microsecond; absent when not a date-time.
    static std::optional<Time> parseDateTime(const QString& text);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("CreateTaskData"); }
};
