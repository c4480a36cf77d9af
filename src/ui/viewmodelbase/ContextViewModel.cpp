/*
 * Connects each view model to three triggers: new contexts through a coalescing listener, design
 * changes and scale changes. Static readers put empty values in place of a missing context or
 * order, so derived code reads them without checking.
 */
#include "ContextViewModel.h"

#include "ContextChangeListener.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexDesign.h"

ContextViewModel::ContextViewModel(QObject* parent)
    : QObject(parent) {
    // The listener is parented to this and goes with it; design changes go through restyle(), the
    // others straight to refresh().
    new ContextChangeListener([this] { refresh(); }, this);
    connect(&di.get<ServiceHalvexDesign>(), &ServiceHalvexDesign::designChanged, this, [this] { restyle(); });
    connect(&di.get<ServiceDisplayScale>(), &ServiceDisplayScale::scaleChanged, this, [this] { refresh(); });
}

std::shared_ptr<const AppContext> ContextViewModel::context() {
    // One empty context, built on first use and shared by every caller.
    static const auto empty = std::make_shared<const AppContext>();
    const auto current = di.get<ServiceAppContext>().context();
    return current ? current : empty;
}

const Order& ContextViewModel::orderOf(const AppContext& context) {
    static const Order empty;
    return context.order ? *context.order : empty;
}

std::optional<QString> ContextViewModel::openOrderId(const AppContext& context) {
    // Only a flag equal to true counts as an open order.
    if (context.orderOpened != true)
        return std::nullopt;
    // An open order without an order object gives an empty id rather than nothing.
    return context.order ? context.order->id : QString();
}

QString ContextViewModel::orderKey(const AppContext& context) {
    const std::optional<QString> id = openOrderId(context);
    // An id of "42" gives "order 42"; with no open order the key is empty.
    return id ? QStringLiteral("order ") + *id : QString();
}

QString ContextViewModel::currency() {
    return di.get<ServiceHalvexDesign>().toUpperCaseIfDefault(QStringLiteral(" ₽"));
}
