/*
 * Completes a guest-screen ping task through ServiceTerminals and logs the outcome. An empty id is
 * logged and dropped. A std::exception from completion is logged here and not rethrown, so the
 * detached launch from ServiceRabbit::route never carries it.
 */
#include "PingTaskHandler.h"

#include "Log.h"
#include "Registry.h"
#include "ServiceTerminals.h"

QCoro::Task<void> PingTaskHandler::handle(QString taskId) {
    if (taskId.isEmpty()) {
        logE(QStringLiteral("PingTaskHandler: пустой taskId"));
        co_return;
    }
    logI(QStringLiteral("PingTaskHandler: обработка guest_screen_ping taskId[%1]").arg(taskId));
    try {
        co_await di.get<ServiceTerminals>().completeGuestScreenPingTask(taskId);
        logI(QStringLiteral("PingTaskHandler: задача завершена taskId[%1]").arg(taskId));
    } catch (const std::exception& error) {
        logE(QStringLiteral("PingTaskHandler: не удалось завершить задачу taskId[%1]").arg(taskId), error);
    }
}
