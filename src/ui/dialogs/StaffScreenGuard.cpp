#include "StaffScreenGuard.h"

#include "EventAppContextChanged.h"
#include "Log.h"
#include "ServiceAppContext.h"
#include "ToolsEventBus.h"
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
    if (di.isRegistered<ServiceAppContext>())
        m_seenContext = di.get<ServiceAppContext>().context();
    m_contextSubscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
        [this](const EventAppContextChanged&) { onContextChanged(); });
    QCoreApplication::instance()->installEventFilter(this);
}

StaffScreenGuard::~StaffScreenGuard() {
    m_contextSubscription->unsubscribe();
}

void StaffScreenGuard::onDispose() {
    m_idleTimer.stop();
    QCoreApplication::instance()->removeEventFilter(this);
}

bool StaffScreenGuard::isStaffRoute(const QString& name, bool isCancelable) {
    static const QSet<QString> staff{QStringLiteral("settings_pin"),    QStringLiteral("status"),
                                     QStringLiteral("disconnect"),      QStringLiteral("ScreenDebug"),
                                     QStringLiteral("ScreenDebugData"), QStringLiteral("ScreenLogs")};
    return staff.contains(name) || (name == QLatin1String("connect") && isCancelable);
}

void StaffScreenGuard::onRoutesInserted(int first, int last) {
    const auto& routes = m_navigator.routes();
    for (int row = first; row <= last && row < int(routes.size()); ++row) {
        const ToolsNavigator::Route& route = routes[std::size_t(row)];
        if (isStaffRoute(route.name, route.isCancelable) || (isGuarding() && route.isCancelable)) {
            m_staffRoutes.insert(route.id);
            m_idleTimer.start(m_timeout);
        }
    }
}

void StaffScreenGuard::onRouteClosed(int id) {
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
    return QObject::eventFilter(watched, event);
}

// Closed from the event loop: the context is being delivered to the views right now. The views post
// the same event again for the current context when its pictures fail: that is no new order.
void StaffScreenGuard::onContextChanged() {
    const auto context = di.get<ServiceAppContext>().context();
    const bool isNew = context != m_seenContext.lock();
    m_seenContext = context;
    if (!isGuarding() || !isNew || !context || context->orderOpened != true)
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
            m_navigator.close(it->id, {}, reason);
        }
    }
    if (!closed.isEmpty())
        logI(QStringLiteral("StaffScreenGuard: closed [%1] reason[%2]")
                 .arg(closed.join(QStringLiteral(", ")), reason));
}
