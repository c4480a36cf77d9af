#pragma once

#include "AppContext.h"

#include <QObject>
#include <memory>

// The base of the objects behind the guest views. Each reads what its view shows from the current
// context and the design, formats every text there, and reads them again whenever the design or
// the display scale changes, and from the event loop after new contexts (once for several). A
// derived constructor calls refresh() once at its end.
class ContextViewModel : public QObject {
    Q_OBJECT

public:
    explicit ContextViewModel(QObject* parent = nullptr);

    // The order the guest is at: the id of the open order, empty when it has none, nothing while
    // the till has no order open. A new value is a new guest.
    static std::optional<QString> openOrderId(const AppContext& context);
    // openOrderId as one text for the views' counters: they count from one figure to the next only
    // while it stays the same.
    static QString orderKey(const AppContext& context);

protected:
    // Reads the context and the design again and announces what changed.
    virtual void refresh() = 0;
    // After a new design: refresh(). A view model that keeps texts formatted for earlier contexts
    // forgets them first.
    virtual void restyle() { refresh(); }

    // The current context; an empty one while none is held.
    static std::shared_ptr<const AppContext> context();
    // The context's order; an empty one (no lines, default loyalty) when it has none.
    static const Order& orderOf(const AppContext& context);
    // The text after every amount: " ₽".
    static QString currency();
};
