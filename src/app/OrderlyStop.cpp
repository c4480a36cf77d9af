/*
 * Stops the program in order on a termination signal. It closes the AMQP consumer, flushes
 * storage, flushes the log file, pushes pending log lines within logPushLimit and then exits with
 * 0. Each step is skipped when its service is not registered.
 */
#include "OrderlyStop.h"

#include "LimitedFileOutput.h"
#include "Log.h"
#include "Registry.h"
#include "ServiceLogSender.h"
#include "ServiceRabbit.h"
#include "ToolsStorage.h"

#include <QCoreApplication>

QCoro::Task<void> OrderlyStop::run(QString signalName) {
    static bool stopping = false;
    if (stopping) {
        logI(QStringLiteral("Stop: already stopping, %1 changes nothing").arg(signalName));
        co_return;
    }
    // Set before the first co_await, so a signal that arrives while a step is awaited sees the
    // flag and returns.
    stopping = true;
    logI(QStringLiteral("Stop: %1 received, closing the AMQP consumer").arg(signalName));
    if (di.isRegistered<ServiceRabbit>())
        co_await di.get<ServiceRabbit>().stopListen();
    // Storage is flushed only once its init has made it ready.
    if (di.isRegistered<ToolsStorage>() && di.get<ToolsStorage>().isReady())
        co_await di.get<ToolsStorage>().flush();
    logI(QStringLiteral("Stop: AMQP consumer closed; flushing the log file, pushing the pending log lines, "
                        "then exit 0"));
    if (di.isRegistered<LimitedFileOutput>())
        di.get<LimitedFileOutput>().flush();
    if (di.isRegistered<ServiceLogSender>())
        co_await di.get<ServiceLogSender>().pushPending(logPushLimit);
    QCoreApplication::exit(0);
}
