#pragma once

#include "Registry.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QUrl>
#include <QVariantMap>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

// The routes above the home screen: pages (fade or sliding) and dialogs, newest last. The QML host
// draws one delegate per row, so opening or closing a route leaves the others' state alone. Whoever
// opens a route awaits its close value.
class ToolsNavigator : public QAbstractListModel, public Disposable {
    Q_OBJECT
    /** @brief Number of open routes; 0 while only the home screen is shown. */
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    enum class Transition { fade, sliding, dialog };
    Q_ENUM(Transition)

    enum Role {
        routeIdRole = Qt::UserRole + 1,
        nameRole,
        sourceRole,
        propertiesRole,
        transitionRole,
        cancelableRole
    };

    struct Route {
        int id = 0;
        QString name;
        QUrl source;
        QVariantMap properties;
        Transition transition = Transition::fade;
        bool isCancelable = true;
    };
    // How a route ended: its value and what closed it ("result", "cancel", "back", "dismiss").
    struct Closed {
        QVariant result;
        QString reason;
    };

    // A page faded in, named after its component; completes with the value it was popped with.
    QCoro::Task<QVariant> push(QUrl screen, QVariantMap properties = {});
    // A page sliding in from the side (the diagnostics screen).
    QCoro::Task<QVariant> pushSliding(QUrl screen, QVariantMap properties = {});
    // Opens any route and completes when it is closed.
    QCoro::Task<Closed> open(Route route);

    // Pops the top route with `result`; does nothing when only the home screen is shown.
    Q_INVOKABLE void pop(const QVariant& result = {});
    // Closes the route `id`, wherever it is; unknown ids are ignored.
    Q_INVOKABLE void close(int id, const QVariant& result, const QString& reason = QStringLiteral("result"));
    // A tap on a dialog's backdrop or close icon: a cancelable dialog closes with true.
    Q_INVOKABLE void cancel(int id);
    // The system back action: a cancelable dialog closes without a value, a page is popped.
    Q_INVOKABLE void backAction();
    // Pops every route.
    Q_INVOKABLE void clearBackStack();

    // Where the opener of a route waits for its close value.
    struct Waiter;

    bool canPop() const { return !m_routes.empty(); }
    int depth() const { return int(m_routes.size()); }
    const std::vector<Route>& routes() const { return m_routes; }
    bool isOpen(int id) const { return indexOf(id) >= 0; }

    // Open routes are closed ("dismiss") so that no caller waits for ever.
    void onDispose() override { clearBackStack(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void depthChanged();
    void routeClosed(int id, const QVariant& result, const QString& reason);

private:
    int indexOf(int id) const;

    std::vector<Route> m_routes;
    std::vector<std::pair<int, std::shared_ptr<Waiter>>> m_waiters;
    int m_nextId = 1;
};
