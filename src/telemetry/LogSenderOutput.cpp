/*
 * Passes each event's origin on, or drops it while no sender is registered.
 */
#include "LogSenderOutput.h"

#include "Registry.h"
#include "ServiceLogSender.h"

void LogSenderOutput::output(const OutputEvent& event) {
    if (di.isRegistered<ServiceLogSender>())
        di.get<ServiceLogSender>().addLog(event.origin);
}
