#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Answers the "guest_screen_ping" tasks this screen receives: completes them with success, which
// tells the running link validation that the broker delivered to us.
class PingTaskHandler {
public:
    QCoro::Task<void> handle(QString taskId);
};
