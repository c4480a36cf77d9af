#pragma once

#include "Registry.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

class AppContext;
class EventBusSubscriber;
class ToolsNavigator;

// Closes the staff screens that staff leave open on a screen that stands in front of guests: the
// PIN prompt, the pairing dialog opened from the settings, the status dialog with its unpairing
// question and the diagnostics pages. They close after a period without a touch or a key anywhere in
// the application, and when a new guest arrives: an open order whose id differs from the last one
// seen, or an open order after a context without one. Further updates of the same order close
// nothing, nor does the first context after none was held (at start, or the subscription that ends a
// pairing): that is the till's state, not an arrival, and the status dialog confirming the pairing
// must stay. A cancelable route opened over a staff screen (an alert, a confirmation) belongs to it.
// The pairing dialog of an unpaired screen is no staff screen: it stays. The design mock-up overlay is
// a staff tool too: while it is on the guard watches, and turns it off with the staff screens.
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
    bool isGuarding() const { return !m_staffRoutes.isEmpty() || isOverlayOn(); }
    static bool isOverlayOn();
    void onOverlayChanged();
    void onRoutesInserted(int first, int last);
    void onRouteClosed(int id);
    void onContextChanged();
    // Takes `context` as the last one seen; answers whether it brings a new guest.
    bool see(const std::shared_ptr<const AppContext>& context);
    void closeStaffScreens(const QString& reason);

    ToolsNavigator& m_navigator;
    std::chrono::milliseconds m_timeout;
    QTimer m_idleTimer;
    QSet<int> m_staffRoutes;
    std::shared_ptr<EventBusSubscriber> m_contextSubscription;
    std::shared_ptr<EventBusSubscriber> m_overlaySubscription;
    std::weak_ptr<const AppContext> m_seenContext;
    bool m_seenAny = false;
    // The open order of the last context seen (ContextViewModel::openOrderId).
    std::optional<QString> m_seenOrder;
};
