#pragma once

#include "Registry.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <memory>

class AppContext;
class EventBusSubscriber;
class ToolsNavigator;

// Closes the staff screens that staff leave open on a screen that stands in front of guests: the
// PIN prompt, the pairing dialog opened from the settings, the status dialog with its unpairing
// question and the diagnostics pages. They close after a period without a touch or a key anywhere in
// the application, and as soon as an order is open. A cancelable route opened over a staff screen
// (an alert, a confirmation) belongs to it. The pairing dialog of an unpaired screen is no staff
// screen: it stays.
class StaffScreenGuard : public QObject, public Disposable {
    Q_OBJECT

public:
    StaffScreenGuard();
    ~StaffScreenGuard() override;

    // Whether a route of that name is a staff screen by itself.
    static bool isStaffRoute(const QString& name, bool isCancelable);

    void onDispose() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isGuarding() const { return !m_staffRoutes.isEmpty(); }
    void onRoutesInserted(int first, int last);
    void onRouteClosed(int id);
    void onContextChanged();
    void closeStaffScreens(const QString& reason);

    ToolsNavigator& m_navigator;
    std::chrono::milliseconds m_timeout;
    QTimer m_idleTimer;
    QSet<int> m_staffRoutes;
    std::shared_ptr<EventBusSubscriber> m_contextSubscription;
    std::weak_ptr<const AppContext> m_seenContext;
};
