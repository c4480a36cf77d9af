/*
 * Acts as the till's plug-in. A subscribe task handed over by SimBackend is completed after
 * m_answerDelayMs with the current context, and the screen is recorded as m_subscriber. Once the
 * back end hands that final task to the screen, onTaskAnswered emits subscribed 300 ms later. Each
 * later context or fault becomes a task in TaskStore addressed to the subscriber and is sent on
 * its queue through ScreenQueues.
 */
#include "SimPlugin.h"

#include "Log.h"
#include "ScreenQueues.h"
#include "TaskStore.h"

#include <QTimer>
#include <QUuid>

namespace {
// UTC ISO 8601 text with milliseconds, the form used for the createdAt overrides below.
QString isoUtc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}
} // namespace

SimPlugin::SimPlugin(TaskStore& tasks, ScreenQueues& queues, QString posTerminalId, int answerDelayMs)
    : m_tasks(tasks)
    , m_queues(queues)
    , m_posTerminalId(std::move(posTerminalId))
    , m_answerDelayMs(answerDelayMs) {}

QStringList SimPlugin::faultKinds() {
    return {QStringLiteral("malformed"), QStringLiteral("unreadable-context"),
            QStringLiteral("foreign-terminal"), QStringLiteral("old"), QStringLiteral("future")};
}

void SimPlugin::setInitialContext(Json context) {
    // A context without terminalId gets the POS terminal's id; a context that names its own keeps
    // it.
    if (!context.contains("terminalId"))
        context["terminalId"] = m_posTerminalId.toStdString();
    m_context = std::move(context);
}

void SimPlugin::acceptSubscription(const TaskResponse& task) {
    // A task without a payload reads as an empty object, which leaves both address parts empty and
    // fails the subscription below.
    const Json payload = task.payload.value_or(Json::object());
    const Address screen{QString::fromStdString(payload.value("terminal_id", std::string())),
                         QString::fromStdString(payload.value("component_key", std::string()))};
    const QString taskId = task.id;
    // The address and the id are captured by value, because the timer fires after this call has
    // returned.
    QTimer::singleShot(m_answerDelayMs, this, [this, screen, taskId] {
        if (screen.terminalId.isEmpty() || screen.componentKey.isEmpty()) {
            m_tasks.complete(taskId, TaskStore::failed,
                             Json{{"message", "payload names no terminal and component"}});
            logE(QStringLiteral("subscription refused taskId[%1]: no terminal and component").arg(taskId));
            return;
        }
        // If the task expired or was completed in the meantime, the subscriber stays as it was.
        if (m_tasks.complete(taskId, TaskStore::success, m_context) != TaskStore::Completion::done)
            return; // expired meanwhile
        m_subscriber = screen;
        // Remembered so that onTaskAnswered can tell when the screen has read this result.
        m_answeredSubscription = taskId;
        logI(QStringLiteral("subscribed screen[%1] taskId[%2]")
                 .arg(ScreenQueues::queueName(screen.terminalId, screen.componentKey), taskId));
    });
}

void SimPlugin::onTaskAnswered(const TaskResponse& task) {
    // Reacts only to the remembered subscription and only once it is final. Clearing the id makes
    // subscribed fire once, even if the screen reads the task again.
    if (task.id != m_answeredSubscription || task.status == TaskStore::inProcess)
        return;
    m_answeredSubscription.clear();
    QTimer::singleShot(std::chrono::milliseconds(300), this, &SimPlugin::subscribed);
}

// The task the plug-in creates in the back end for one context, addressed to the subscriber.
std::optional<TaskResponse> SimPlugin::contextTask(const Json& context) {
    if (!m_subscriber) {
        logI(QStringLiteral("no screen subscribed: context kept, not published"));
        return std::nullopt;
    }
    // Context tasks expire 60 seconds after creation unless the screen completes them first.
    return m_tasks.create(m_subscriber->terminalId, m_subscriber->componentKey,
                          QStringLiteral("gs_update_context"), 60, context);
}

bool SimPlugin::publishContext(Json context) {
    if (!context.contains("terminalId"))
        context["terminalId"] = m_posTerminalId.toStdString();
    // Stored even without a subscriber, so a later subscription is answered with it.
    m_context = context;
    const auto task = contextTask(context);
    if (!task)
        return false;
    // Kept for the old fault, which dates its message before this one.
    m_lastCreatedAt = QDateTime::fromString(task->createdAt, Qt::ISODateWithMs);
    logI(QStringLiteral("context published taskId[%1] createdAt[%2] currentIikoScreen[%3]")
             .arg(task->id, task->createdAt,
                  QString::fromStdString(context.value("currentIikoScreen", std::string("null")))));
    return m_queues.sendTask(*task);
}

bool SimPlugin::publishConfig(const Json& config) {
    if (!m_subscriber)
        return false;
    return m_queues.sendConfig(m_subscriber->terminalId, m_subscriber->componentKey, config);
}

bool SimPlugin::publishFault(const QString& kind) {
    if (!m_subscriber)
        return false;
    if (kind == QLatin1String("malformed"))
        return m_queues.sendRaw(m_subscriber->terminalId, m_subscriber->componentKey,
                                QByteArrayLiteral(R"({"method":"create_task","data":{"id":"broken)"));
    // Marked, so that a screen which wrongly applies one shows it plainly.
    Json context = m_context;
    context["currentIikoScreen"] = "FaultInjection";
    std::optional<QString> createdAt;
    if (kind == QLatin1String("unreadable-context")) {
        context["orderOpened"] = "yes";
    } else if (kind == QLatin1String("foreign-terminal")) {
        context["terminalId"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    } else if (kind == QLatin1String("old")) {
        const QDateTime last = m_lastCreatedAt.isValid() ? m_lastCreatedAt : QDateTime::currentDateTimeUtc();
        // 60 seconds before the last published context, or before now when none was published.
        createdAt = isoUtc(last.addSecs(-60));
    } else if (kind == QLatin1String("future")) {
        // One hour ahead of now.
        createdAt = isoUtc(QDateTime::currentDateTimeUtc().addSecs(3600));
    } else {
        // Unknown kinds publish nothing.
        return false;
    }
    const auto task = contextTask(context);
    // The optional createdAt is passed with the task for the old and future kinds; the other kinds
    // pass none.
    return task && m_queues.sendTask(*task, createdAt);
}
