/*
 * The QML alert sets routeId, autoTapSeconds and buttonTapResult, then componentComplete starts
 * the countdown and a context subscription. Each tick lowers the remaining seconds, and the last
 * tick presses the primary button. Every close path sets m_closed before calling the navigator, so
 * one alert closes its route only once.
 */
#include "WidgetAlertState.h"

#include "EventAppContextChanged.h"
#include "Registry.h"
#include "ScreenHomeLink.h"
#include "ToolsEventBus.h"
#include "ToolsNavigator.h"
#include "UiTimings.h"

WidgetAlertState::WidgetAlertState(QObject* parent)
    : QObject(parent) {
    connect(&m_timer, &QTimer::timeout, this, &WidgetAlertState::tick);
}

WidgetAlertState::~WidgetAlertState() {
    if (m_contextSubscription)
        m_contextSubscription->unsubscribe();
}

void WidgetAlertState::componentComplete() {
    // Without a countdown no context subscription is made, so such an alert stays open through
    // context changes.
    if (m_autoTapSeconds < 0)
        return;
    m_remainingSeconds = m_autoTapSeconds;
    Q_EMIT remainingSecondsChanged();
    m_contextSubscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
        [this](const EventAppContextChanged&) { onContextChanged(); });
    m_timer.start(di.get<UiTimings>().alertTick);
}

void WidgetAlertState::tick() {
    if (m_closed || m_remainingSeconds < 0) {
        m_timer.stop();
        return;
    }
    const int next = m_remainingSeconds - 1;
    // With autoTapSeconds 10 the badge counts 10 down to 1, and the tenth tick presses the button;
    // with 0, the first tick presses it.
    if (next <= 0) {
        pressPrimary();
        return;
    }
    m_remainingSeconds = next;
    Q_EMIT remainingSecondsChanged();
}

void WidgetAlertState::stopCountdown() {
    m_timer.stop();
    if (m_contextSubscription) {
        m_contextSubscription->unsubscribe();
        m_contextSubscription.reset();
    }
    // Notifies only on a change, so repeated stops emit nothing.
    if (m_remainingSeconds >= 0) {
        m_remainingSeconds = -1;
        Q_EMIT remainingSecondsChanged();
    }
}

void WidgetAlertState::pressPrimary() {
    if (m_closed)
        return;
    // Set before closing, so a later tick or context change does nothing.
    m_closed = true;
    stopCountdown();
    di.get<ToolsNavigator>().close(m_routeId, m_buttonTapResult, QStringLiteral("primary"));
}

void WidgetAlertState::pressSecondary() {
    if (m_closed)
        return;
    m_closed = true;
    stopCountdown();
    di.get<ToolsNavigator>().close(m_routeId, {}, QStringLiteral("secondary"));
}

void WidgetAlertState::onContextChanged() {
    if (m_closed || !ScreenHomeLink::operational())
        return;
    m_closed = true;
    stopCountdown();
    di.get<ToolsNavigator>().close(m_routeId, {}, QStringLiteral("dismiss"));
}

QString WidgetAlertState::badgeText() const {
    return m_remainingSeconds < 0 ? QString() : formatCountdown(m_remainingSeconds);
}

QString WidgetAlertState::formatCountdown(int seconds) {
    // Minutes and zero-padded seconds: 75 gives "1:15", 5 gives "0:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
