#include "WidgetOrderSummaryState.h"

#include "AppTranslates.h"
#include "ToolsMapper.h"
#include "ToolsMapperDecimal.h"

WidgetOrderSummaryState::WidgetOrderSummaryState(QObject* parent)
    : ContextViewModel(parent) {
    refresh();
}

void WidgetOrderSummaryState::refresh() {
    m_context = context();
    m_order = &orderOf(*m_context);
    m_total = roundedTotal(*m_order, m_context->roundingRule);
    Q_EMIT changed();
}

Decimal WidgetOrderSummaryState::roundedTotal(const Order& order, RoundingRule rule) {
    // Points arrive as binary figures: taken as the decimal they were written as, and cut to cents as
    // the points row shows them, so that the row and the total add up.
    const Decimal points = ToolsMapper::cutToCents(order.loyalty.orderPointsSpent);
    return ToolsMapperDecimal::roundByRule(order.getTotalPrice() - order.discountAmount - points, rule);
}

QString WidgetOrderSummaryState::costLabel() const {
    return AppTranslates::toUpperCaseIfDefault(AppTranslates::Key::orderSummaryName);
}

QString WidgetOrderSummaryState::costText() const {
    return ToolsMapperDecimal::roundPrice_optionalDot(m_order->getTotalPrice());
}

QString WidgetOrderSummaryState::discountLabel() const {
    return AppTranslates::toUpperCaseIfDefault(AppTranslates::Key::orderSummaryDiscount);
}

// The counters write their figure with binary rounding: handed the exact figure rounded to what
// they show, their last frame reads as the decimal does (150.505 as 150.51, not 150.50).
double WidgetOrderSummaryState::discountValue() const {
    return m_order->discountAmount.round(unsigned(discountPrecision())).toDouble();
}

double WidgetOrderSummaryState::totalValue() const {
    return m_total.round(unsigned(totalPrecision())).toDouble();
}

int WidgetOrderSummaryState::discountPrecision() const {
    return ToolsMapperDecimal::decimalPlaces(m_order->discountAmount);
}

QString WidgetOrderSummaryState::discountPrefix() const {
    return discountHighlighted() ? QStringLiteral("—") : QString();
}

QString WidgetOrderSummaryState::pointsLabel() const {
    return AppTranslates::toUpperCaseIfDefault(AppTranslates::Key::orderSummaryPoints);
}

QString WidgetOrderSummaryState::pointsText() const {
    return ToolsMapper::roundPrice_optionalDot(m_order->loyalty.orderPointsSpent);
}

QString WidgetOrderSummaryState::totalLabel() const {
    return AppTranslates::toUpperCaseIfDefault(AppTranslates::Key::orderSummaryTotal);
}

int WidgetOrderSummaryState::totalPrecision() const {
    return ToolsMapperDecimal::decimalPlaces(m_total);
}
