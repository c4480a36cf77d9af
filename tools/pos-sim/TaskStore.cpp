/*
 * Keeps tasks in memory by UUID, each with its expiry time and last update time. Expiry is lazy:
 * find, complete and purge each call expire first, which turns an overdue in-process task into a
 * failed one. Callers therefore see the current state.
 */
#include "TaskStore.h"

#include <QUuid>

QString TaskStore::now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

TaskResponse TaskStore::create(const QString& terminalId, const QString& componentKey, const QString& method,
                               qint64 relativeExpiration, Json payload) {
    Entry entry;
    entry.task.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    entry.task.terminalId = terminalId;
    entry.task.componentKey = componentKey;
    entry.task.relativeExpiration = relativeExpiration;
    entry.task.method = method;
    entry.task.payload = std::move(payload);
    entry.task.status = inProcess;
    entry.task.createdAt = entry.task.updatedAt = now();
    entry.updated = QDateTime::currentDateTimeUtc();
    // A negative relative expiration counts as 0, which makes the task overdue at the next check.
    // A value of 60 gives 60 seconds from creation.
    entry.expires = entry.updated.addSecs(std::max<qint64>(relativeExpiration, 0));
    // The caller gets a copy; later changes happen only to the stored entry.
    const TaskResponse task = entry.task;
    m_tasks.insert(task.id, std::move(entry));
    return task;
}

void TaskStore::expire(Entry& entry) {
    // Only in-process tasks past their expiry change; final ones keep their result.
    if (entry.task.status != inProcess || QDateTime::currentDateTimeUtc() < entry.expires)
        return;
    entry.task.status = failed;
    entry.task.result = Json{{"message", "task expired"}};
    entry.task.updatedAt = now();
    entry.updated = QDateTime::currentDateTimeUtc();
}

const TaskResponse* TaskStore::find(const QString& id) {
    auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return nullptr;
    expire(*it);
    return &it->task;
}

TaskStore::Completion TaskStore::complete(const QString& id, qint64 status, Json result) {
    auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return Completion::unknown;
    // Expired first, so an overdue task answers alreadyFinal instead of taking a late result.
    expire(*it);
    if (it->task.status != inProcess)
        return Completion::alreadyFinal;
    it->task.status = status;
    it->task.result = std::move(result);
    it->task.updatedAt = now();
    it->updated = QDateTime::currentDateTimeUtc();
    return Completion::done;
}

void TaskStore::purge(std::chrono::seconds age) {
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-age.count());
    for (auto it = m_tasks.begin(); it != m_tasks.end();) {
        expire(*it);
        // Final tasks whose last update is older than age are dropped. With an age of 600 seconds,
        // a task finished 11 minutes ago goes, while an in-process one stays until it expires.
        if (it->task.status != inProcess && it->updated < limit)
            it = m_tasks.erase(it);
        else
            ++it;
    }
}
