/*
 * Calls refresh() on every context event from the bus, every design change and every scale change.
 * The static readers put empty values in place of a missing context or order.
 */
#include "ContextViewModel.h"

#include "EventAppContextChanged.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexDesign.h"
#include "ToolsEventBus.h"

ContextViewModel::ContextViewModel(QObject* parent)
    : QObject(parent) {
    // The subscription is kept so the destructor can remove the callback, which captures this.
    m_contextSubscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
        [this](const EventAppContextChanged&) { refresh(); });
    connect(&di.get<ServiceHalvexDesign>(), &ServiceHalvexDesign::designChanged, this, [this] { refresh(); });
    connect(&di.get<ServiceDisplayScale>(), &ServiceDisplayScale::scaleChanged, this, [this] { refresh(); });
}

ContextViewModel::~ContextViewModel() {
    m_contextSubscription->unsubscribe();
}

std::shared_ptr<const AppContext> ContextViewModel::context() {
    static const auto empty = std::make_shared<const AppContext>();
    const auto current = di.get<ServiceAppContext>().context();
    // Without a held context, one empty context built on first use is returned.
    return current ? current : empty;
}

const Order& ContextViewModel::orderOf(const AppContext& context) {
    static const Order empty;
    return context.order ? *context.order : empty;
}

QString ContextViewModel::currency() {
    // The text follows the design's upper-casing rule.
    return di.get<ServiceHalvexDesign>().toUpperCaseIfDefault(QStringLiteral(" ₽"));
}
