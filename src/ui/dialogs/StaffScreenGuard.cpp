/*
 * Closes the staff screens after an idle timeout or when a new guest's order arrives, and turns
 * off the mock-up overlay with them. The guard records the ids of staff routes as the navigator
 * inserts rows, and each one restarts a single-shot idle timer. While anything is guarded, every
 * press, touch, key or wheel event anywhere in the application restarts that timer too. When the
 * timer fires, or when see() finds a new order in a changed context, closeStaffScreens closes the
 * recorded routes through the navigator. Each closed route's routeClosed signal removes its id,
 * and the timer stops once neither a route nor the overlay is left.
 */
#include "StaffScreenGuard.h"

#include "ContextViewModel.h"
#include "EventAppContextChanged.h"
#include "EventFigmaUpdate.h"
#include "Log.h"
#include "ServiceAppContext.h"
#include "ToolsEventBus.h"
#include "ToolsFigma.h"
#include "ToolsNavigator.h"
#include "UiTimings.h"

#include <QCoreApplication>
#include <QEvent>

StaffScreenGuard::StaffScreenGuard()
    : m_navigator(di.get<ToolsNavigator>())
    , m_timeout(di.get<UiTimings>().staffScreenTimeout) {
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        closeStaffScreens(QStringLiteral("no touch or key for %1 ms").arg(m_timeout.count()));
    });
    connect(&m_navigator, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { onRoutesInserted(first, last); });
    connect(&m_navigator, &ToolsNavigator::routeClosed, this, [this](int id) { onRouteClosed(id); });
    // The context held at start is taken as seen, so its order is no arrival when the first change
    // comes. Without the service nothing is recorded, and the first context with an order is only
    // seen, not counted as an arrival.
    if (di.isRegistered<ServiceAppContext>())
        see(di.get<ServiceAppContext>().context());
    m_contextSubscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
        [this](const EventAppContextChanged&) { onContextChanged(); });
    m_overlaySubscription = di.get<ToolsEventBus>().subscribe<EventFigmaUpdate>(
        [this](const EventFigmaUpdate&) { onOverlayChanged(); });
    // Installed on the application object, the filter sees the events of every window; onDispose
    // removes it.
    QCoreApplication::instance()->installEventFilter(this);
}

StaffScreenGuard::~StaffScreenGuard() {
    m_contextSubscription->unsubscribe();
    m_overlaySubscription->unsubscribe();
}

bool StaffScreenGuard::isOverlayOn() {
    return di.isRegistered<ToolsFigma>() && di.get<ToolsFigma>().isFigmaEnabled();
}

// Turned on, the overlay is watched like a staff screen just opened.
void StaffScreenGuard::onOverlayChanged() {
    // An overlay turned on while the timer already runs keeps the countdown it has. Turned off, it
    // stops the timer only if no staff route remains.
    if (isOverlayOn() && !m_idleTimer.isActive())
        m_idleTimer.start(m_timeout);
    else if (!isGuarding())
        m_idleTimer.stop();
}

void StaffScreenGuard::onDispose() {
    m_idleTimer.stop();
    QCoreApplication::instance()->removeEventFilter(this);
}

bool StaffScreenGuard::isStaffRoute(const QString& name, bool isCancelable) {
    static const QSet<QString> staff{QStringLiteral("settings_pin"),    QStringLiteral("status"),
                                     QStringLiteral("disconnect"),      QStringLiteral("ScreenDebug"),
                                     QStringLiteral("ScreenDebugData"), QStringLiteral("ScreenLogs")};
    // "connect" counts only when cancelable, so the pairing dialog opened without a way out is
    // never closed by the guard.
    return staff.contains(name) || (name == QLatin1String("connect") && isCancelable);
}

void StaffScreenGuard::onRoutesInserted(int first, int last) {
    const auto& routes = m_navigator.routes();
    for (int row = first; row <= last && row < int(routes.size()); ++row) {
        const ToolsNavigator::Route& route = routes[std::size_t(row)];
        // isGuarding is read per row, so within one batch a staff row makes every cancelable row
        // after it a staff route too. Each recorded row restarts the full timeout.
        if (isStaffRoute(route.name, route.isCancelable) || (isGuarding() && route.isCancelable)) {
            m_staffRoutes.insert(route.id);
            m_idleTimer.start(m_timeout);
        }
    }
}

void StaffScreenGuard::onRouteClosed(int id) {
    // Removing an id the guard never recorded has no effect.
    m_staffRoutes.remove(id);
    if (!isGuarding())
        m_idleTimer.stop();
}

// Any press or key, wherever it goes, means someone is at the screen.
bool StaffScreenGuard::eventFilter(QObject* watched, QEvent* event) {
    if (isGuarding()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            m_idleTimer.start(m_timeout);
            break;
        default:
            break;
        }
    }
    // The event is never consumed: it still reaches its target.
    return QObject::eventFilter(watched, event);
}

bool StaffScreenGuard::see(const std::shared_ptr<const AppContext>& context) {
    const std::optional<QString> order = context ? ContextViewModel::openOrderId(*context) : std::nullopt;
    // Example: first "A" (nothing seen yet) gives false, then "B" gives true, "B" again gives
    // false. A context without an order gives false but clears the order, so "B" after it gives
    // true. A null context resets m_seenAny, so the next order is no arrival.
    const bool arrived = order && m_seenAny && order != m_seenOrder;
    m_seenContext = context;
    m_seenAny = context != nullptr;
    m_seenOrder = order;
    return arrived;
}

// Closed from the event loop: the context is being delivered to the views right now. The views post
// the same event again for the current context when its pictures fail: that is no new order.
void StaffScreenGuard::onContextChanged() {
    const auto context = di.get<ServiceAppContext>().context();
    // The same context object as last seen is a repost and skips see(). see() runs before
    // isGuarding, so orders are tracked even while nothing is guarded, and a change then closes
    // nothing later.
    if ((context && context == m_seenContext.lock()) || !see(context) || !isGuarding())
        return;
    QMetaObject::invokeMethod(
        this, [this] { closeStaffScreens(QStringLiteral("order opened")); }, Qt::QueuedConnection);
}

void StaffScreenGuard::closeStaffScreens(const QString& reason) {
    m_idleTimer.stop();
    QStringList closed;
    // Newest first, as they lie over each other.
    const auto routes = m_navigator.routes();
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        if (m_staffRoutes.contains(it->id)) {
            closed.push_back(it->name);
            // Closed with no result, so whoever awaits a staff screen gets an empty value and this
            // reason.
            m_navigator.close(it->id, {}, reason);
        }
    }
    if (isOverlayOn()) {
        closed.push_back(QStringLiteral("mock-up overlay"));
        di.get<ToolsFigma>().setFigmaEnabled(false);
    }
    if (!closed.isEmpty())
        logI(QStringLiteral("StaffScreenGuard: closed [%1] reason[%2]")
                 .arg(closed.join(QStringLiteral(", ")), reason));
}
