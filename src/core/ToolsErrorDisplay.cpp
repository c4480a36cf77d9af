/*
 * New alerts join the back of the queue and dismiss drops the front, each change emitting
 * alertsChanged.
 */
#include "ToolsErrorDisplay.h"

bool ToolsErrorDisplay::showError(const QString& title, const QString& debugMessage) {
    // Dropped, not queued, until a navigator is ready.
    if (!m_navigatorReady)
        return false;
    m_alerts.push_back({title, debugMessage});
    Q_EMIT alertsChanged();
    return true;
}

void ToolsErrorDisplay::dismiss() {
    if (m_alerts.empty())
        return;
    m_alerts.pop_front();
    Q_EMIT alertsChanged();
}

void ToolsErrorDisplay::setNavigatorReady(bool ready) {
    if (ready == m_navigatorReady)
        return;
    m_navigatorReady = ready;
    Q_EMIT navigatorReadyChanged();
}
