/*
 * Keeps the open routes as rows of a list model and hands each opener a coroutine that ends with
 * the route's close. open gives a route an increasing id, appends its row and registers a Waiter
 * under that id before suspending on it. close finds the route's row wherever it lies, removes it,
 * emits depthChanged and routeClosed, and then completes the matching waiter. The waiter resumes
 * the opener through a queued call on the application object. pop, cancel, backAction,
 * clearBackStack and the push helpers all funnel into open or close.
 */
#include "ToolsNavigator.h"

#include "Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaEnum>

// Resumed from the event loop, never from inside close(): the QML handler that closed the route
// finishes first, and a navigator that is being disposed is not touched again.
struct ToolsNavigator::Waiter {
    std::optional<Closed> closed;
    std::coroutine_handle<> handle;

    // The awaitable may be copied on its way to the coroutine: it only shares the waiter.
    struct Awaitable {
        std::shared_ptr<Waiter> waiter;
        // Ready without suspending when the close came before the co_await; the queued resume then
        // finds no handle and does nothing.
        bool await_ready() const { return waiter->closed.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) { waiter->handle = waiting; }
        Closed await_resume() const { return *waiter->closed; }
    };

    void complete(Closed value, const std::shared_ptr<Waiter>& self) {
        closed = std::move(value);
        // The lambda holds `self`, so the waiter outlives its removal from m_waiters until the
        // resume has run.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self->handle)
                    self->handle.resume();
            },
            Qt::QueuedConnection);
    }
};

QCoro::Task<QVariant> ToolsNavigator::push(QUrl screen, QVariantMap properties) {
    Route route;
    // The component's file name up to its first dot: "qrc:/x/ScreenLogs.qml" becomes "ScreenLogs",
    // a name StaffScreenGuard matches.
    route.name = QFileInfo(screen.path()).baseName();
    route.source = std::move(screen);
    route.properties = std::move(properties);
    const Closed closed = co_await open(std::move(route));
    co_return closed.result;
}

QCoro::Task<QVariant> ToolsNavigator::pushSliding(QUrl screen, QVariantMap properties) {
    Route route;
    // Every sliding page carries this name, so StaffScreenGuard treats each one as a staff screen.
    route.name = QStringLiteral("ScreenDebug");
    route.source = std::move(screen);
    route.properties = std::move(properties);
    route.transition = Transition::sliding;
    const Closed closed = co_await open(std::move(route));
    co_return closed.result;
}

QCoro::Task<ToolsNavigator::Closed> ToolsNavigator::open(Route route) {
    // Ids only increase, so a closed route's id is never handed out again by this navigator.
    const int id = m_nextId++;
    route.id = id;
    logD(QStringLiteral("open route %1 [%2]").arg(id).arg(route.name));
    // Appended as row depth(), the last row, keeping the newest last.
    beginInsertRows({}, depth(), depth());
    m_routes.push_back(std::move(route));
    endInsertRows();
    Q_EMIT depthChanged();

    auto waiter = std::make_shared<Waiter>();
    // One waiter per id; close() finds it by the same id.
    m_waiters.emplace_back(id, waiter);
    // Named first: GCC 12 runs a stray destructor on an aggregate built inside a co_await operand.
    Waiter::Awaitable closedRoute{waiter};
    co_return co_await closedRoute;
}

void ToolsNavigator::pop(const QVariant& result) {
    if (canPop())
        close(m_routes.back().id, result);
}

void ToolsNavigator::close(int id, const QVariant& result, const QString& reason) {
    const int row = indexOf(id);
    if (row < 0)
        return;
    logD(QStringLiteral("close route %1 [%2] %3").arg(id).arg(m_routes[std::size_t(row)].name, reason));
    // The row goes before the signals, so routeClosed handlers and depth() already see the route
    // gone.
    beginRemoveRows({}, row, row);
    m_routes.erase(m_routes.begin() + row);
    endRemoveRows();
    Q_EMIT depthChanged();
    Q_EMIT routeClosed(id, result, reason);
    for (auto it = m_waiters.begin(); it != m_waiters.end(); ++it) {
        if (it->first == id) {
            const std::shared_ptr<Waiter> waiter = it->second;
            // Erased before completing, and the loop breaks at once, so the erased iterator is
            // never advanced.
            m_waiters.erase(it);
            waiter->complete(Closed{result, reason}, waiter);
            break;
        }
    }
}

void ToolsNavigator::cancel(int id) {
    const int row = indexOf(id);
    // Only a cancelable route closes. It closes with the boolean true, which
    // WidgetGeneralDialog::isTrue does not accept as a confirmation.
    if (row >= 0 && m_routes[std::size_t(row)].isCancelable)
        close(id, true, QStringLiteral("cancel"));
}

void ToolsNavigator::backAction() {
    if (!canPop())
        return;
    const Route& top = m_routes.back();
    // Pages (fade, sliding) always close; a dialog closes only when cancelable.
    if (top.transition != Transition::dialog || top.isCancelable)
        close(top.id, {}, QStringLiteral("back"));
}

void ToolsNavigator::clearBackStack() {
    // Closes from the top down, one close() each, so every opener gets "dismiss" and each row
    // removal is signalled on its own.
    while (canPop())
        close(m_routes.back().id, {}, QStringLiteral("dismiss"));
}

int ToolsNavigator::indexOf(int id) const {
    for (std::size_t i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i].id == id)
            return int(i);
    }
    return -1;
}

int ToolsNavigator::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : depth();
}

QVariant ToolsNavigator::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= depth())
        return {};
    const Route& route = m_routes[std::size_t(index.row())];
    switch (role) {
    case routeIdRole:
        return route.id;
    case nameRole:
        return route.name;
    case sourceRole:
        return route.source;
    case propertiesRole:
        return route.properties;
    case transitionRole:
        // The enum key as text, e.g. "dialog", through Q_ENUM.
        return QString::fromLatin1(QMetaEnum::fromType<Transition>().valueToKey(int(route.transition)));
    case cancelableRole:
        return route.isCancelable;
    default:
        return {};
    }
}

QHash<int, QByteArray> ToolsNavigator::roleNames() const {
    return {{routeIdRole, "routeId"},       {nameRole, "name"},
            {sourceRole, "source"},         {propertiesRole, "routeProperties"},
            {transitionRole, "transition"}, {cancelableRole, "isCancelable"}};
}
