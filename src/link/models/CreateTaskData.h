#pragma once

#include "AppContext.h"
#include "TaskEnvelope.h"

class JsonValue;

#include <chrono>
#include <optional>

// A task the POS plug-in created for this component, as it arrives in a "create_task" message.
class CreateTaskData : public JsonSerializableModel, public TaskEnvelope {
public:
    // How much of a "gs_update_context" task to read: all of it, or its envelope and the context's
    // "terminalId" only (what tells whether a newer context supersedes it).
    enum class Reading { whole, envelope };

    // The app context of a "gs_update_context" task read whole; other tasks keep their payload as
    // received.
    std::optional<AppContext> context;
    // The context's "terminalId", when it is a text.
    std::optional<QString> contextTerminalId;
    Json payload;
    // To the microsecond: the ordering window is measured in microseconds, finer than QDateTime.
    using Time = std::chrono::sys_time<std::chrono::microseconds>;
    std::optional<Time> createdAt;
    std::optional<QString> createdAtText;

    bool isGsUpdateContext() const { return method == QLatin1String("gs_update_context"); }
    bool isGuestScreenPing() const { return method == QLatin1String("guest_screen_ping"); }

    // Throws JsonDecodeError for a value of a wrong kind, an unreadable context or a bad "created_at".
    static CreateTaskData read(const JsonValue& data, Reading reading);
    // ISO 8601 with or without a zone (without one it is local time), its fraction read to the
    // microsecond; absent when not a date-time.
    static std::optional<Time> parseDateTime(const QString& text);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("CreateTaskData"); }
};
