/*
 * Holds the current context and its order after each refresh and derives the figures of the order
 * summary: translated labels, the cost, discount and points texts, and the rounded total. The
 * getters dereference m_order, so refresh() must run before any of them; the constructor calls it
 * for that reason.
 */
#include "WidgetOrderSummaryState.h"

#include "AppTranslates.h"
#include "ToolsMapper.h"
#include "ToolsMapperDecimal.h"

WidgetOrderSummaryState::WidgetOrderSummaryState(QObject* parent)
    : ContextViewModel(parent) {
    refresh();
}

void WidgetOrderSummaryState::refresh() {
    // Holding the context keeps the order that orderOf refers to alive until the next refresh.
    m_context = context();
    m_order = &orderOf(*m_context);
    // Computed once per refresh, so the getters don't repeat the rounding.
    m_total = roundedTotal(*m_order, m_context->roundingRule);
    Q_EMIT changed();
}

Decimal WidgetOrderSummaryState::roundedTotal(const Order& order, RoundingRule rule) {
    // Points are binary figures: written to cents first, so that the sum stays exact.
    const Decimal points =
        Decimal::parse(QString::number(order.loyalty.orderPointsSpent, 'f', 2).toStdString());
    // A price of 1000, a discount of 150 and 49.5 points give 800.50, which is then rounded by the
    // rule.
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

int WidgetOrderSummaryState::discountPrecision() const {
    // The counter shows as many fraction digits as the discount amount has.
    return ToolsMapperDecimal::decimalPlaces(m_order->discountAmount);
}

QString WidgetOrderSummaryState::discountPrefix() const {
    // The dash goes before the discount only when the discount is highlighted.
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
