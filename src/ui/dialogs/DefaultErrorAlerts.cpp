/*
 * Shows ToolsErrorDisplay's pending alerts one at a time: attach and every alertsChanged call
 * showNext. The m_showing flag blocks a second alert while one is open, and closing it dismisses
 * that alert from the display.
 */
#include "DefaultErrorAlerts.h"

#include "Registry.h"
#include "ToolsErrorDisplay.h"
#include "UnhandledErrors.h"
#include "WidgetAlert.h"

#include <QPointer>

void DefaultErrorAlerts::attach() {
    auto& display = di.get<ToolsErrorDisplay>();
    connect(&display, &ToolsErrorDisplay::alertsChanged, this, &DefaultErrorAlerts::showNext);
    display.setNavigatorReady(true);
    showNext();
}

void DefaultErrorAlerts::showNext() {
    auto& display = di.get<ToolsErrorDisplay>();
    if (m_showing || !display.hasAlert())
        return;
    m_showing = true;
    WidgetAlert alert(display.title());
    alert.isError = true;
    alert.debugMessage = display.debugMessage();
    launchGuarded(show(alert));
}

QCoro::Task<void> DefaultErrorAlerts::show(WidgetAlert alert) {
    // The object may be destroyed while the alert is open; then neither the flag nor the display
    // is touched.
    QPointer<DefaultErrorAlerts> self(this);
    co_await alert.show(true);
    if (!self)
        co_return;
    // The flag is cleared before dismiss, so a showNext reached from it can open the next alert.
    m_showing = false;
    di.get<ToolsErrorDisplay>().dismiss();
}
