#pragma once

#include "JsonReader.h"
#include "TaskResponse.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <optional>

class ScreenQueues;
class TaskStore;

// The POS plug-in of one terminal: it answers a guest screen's subscription with its current
// context and from then on publishes every new context to that screen as a "gs_update_context"
// task, like the plug-in inside the till does.
class SimPlugin : public QObject {
    Q_OBJECT
public:
    struct Address {
        QString terminalId;
        QString componentKey;
    };

    SimPlugin(TaskStore& tasks, ScreenQueues& queues, QString posTerminalId, int answerDelayMs);

    const QString& posTerminalId() const { return m_posTerminalId; }
    const std::optional<Address>& subscriber() const { return m_subscriber; }
    const Json& context() const { return m_context; }
    // The context before anything is played; not published.
    void setInitialContext(Json context);

    // A "guest_screen_subscribe" task addressed to the plug-in: completed, a little later, with the
    // current context as its result.
    void acceptSubscription(const TaskResponse& task);
    // The back end has handed a final task to its creator. For this plug-in's subscription that is
    // when the screen has the context: `subscribed` follows shortly, so that the contexts it then
    // publishes come after the subscription's own.
    void onTaskAnswered(const TaskResponse& task);
    // Makes `context` current and publishes it to the subscribed screen; false when undelivered.
    bool publishContext(Json context);
    bool publishConfig(const Json& config);
    // Messages the screen must survive: see faultKinds().
    bool publishFault(const QString& kind);
    static QStringList faultKinds();

Q_SIGNALS:
    // A screen subscribed (again) and has its subscription's context.
    void subscribed();

private:
    std::optional<TaskResponse> contextTask(const Json& context);

    TaskStore& m_tasks;
    ScreenQueues& m_queues;
    const QString m_posTerminalId;
    const int m_answerDelayMs;
    Json m_context = Json::object();
    std::optional<Address> m_subscriber;
    QString m_answeredSubscription; // completed, not yet handed to the screen
    QDateTime m_lastCreatedAt;
};
