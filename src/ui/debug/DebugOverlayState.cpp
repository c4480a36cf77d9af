/*
 * Reads the debug flag once, when the overlay is built. After the first frame it launches the
 * log-file coroutine without awaiting it.
 */
#include "DebugOverlayState.h"

#include "Registry.h"
#include "ServiceHalvexDebug.h"
#include "UnhandledErrors.h"

DebugOverlayState::DebugOverlayState(QObject* parent)
    : QObject(parent)
    , m_isEnabled(di.get<ServiceHalvexDebug>().isDebugEnabled()) {}

void DebugOverlayState::afterFrame() const {
    launchGuarded(di.get<ServiceHalvexDebug>().applySavedLogsInFile());
}
