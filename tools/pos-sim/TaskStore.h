#pragma once

#include "TaskResponse.h"

#include <QDateTime>
#include <QHash>

// The tasks of the simulated terminals service. A task stays in process (status 0) until it is
// completed or its relative expiration passes; then it is final with an error result.
class TaskStore {
public:
    enum Status : qint64 { inProcess = 0, success = 1, failed = 2 };
    enum class Completion { done, unknown, alreadyFinal };

    TaskResponse create(const QString& terminalId, const QString& componentKey, const QString& method,
                        qint64 relativeExpiration, Json payload);
    // The task as it stands now, or nullptr for an unknown id.
    const TaskResponse* find(const QString& id);
    Completion complete(const QString& id, qint64 status, Json result);
    // Forgets final tasks older than `age`, so a long demo does not grow without end.
    void purge(std::chrono::seconds age);
    static QString now();

private:
    struct Entry {
        TaskResponse task;
        QDateTime expires;
        QDateTime updated;
    };
    void expire(Entry& entry);

    QHash<QString, Entry> m_tasks;
};
