#pragma once

#include "ContextViewModel.h"

#include <QtQml/qqmlregistration.h>

// What the order summary shows: the order's cost, the discount, the points written off and the total
// rounded by the context's rule. The discount and the total are figures for animated counters.
class WidgetOrderSummaryState : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString costLabel READ costLabel NOTIFY changed)
    /** @brief The sum of every line, "12 500" with a no-break space. */
    Q_PROPERTY(QString costText READ costText NOTIFY changed)
    Q_PROPERTY(QString discountLabel READ discountLabel NOTIFY changed)
    Q_PROPERTY(double discountValue READ discountValue NOTIFY changed)
    Q_PROPERTY(int discountPrecision READ discountPrecision NOTIFY changed)
    /** @brief An em dash before a discount. */
    Q_PROPERTY(QString discountPrefix READ discountPrefix NOTIFY changed)
    Q_PROPERTY(bool discountHighlighted READ discountHighlighted NOTIFY changed)
    Q_PROPERTY(QString pointsLabel READ pointsLabel NOTIFY changed)
    /** @brief The points written off as written (0.29 stays 0.29), cut to two decimals, whole points
     * without any. */
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY changed)
    Q_PROPERTY(bool pointsHighlighted READ pointsHighlighted NOTIFY changed)
    Q_PROPERTY(QString totalLabel READ totalLabel NOTIFY changed)
    /** @brief The total to pay, rounded by the context's rule (down without a context). */
    Q_PROPERTY(double totalValue READ totalValue NOTIFY changed)
    Q_PROPERTY(int totalPrecision READ totalPrecision NOTIFY changed)
    /** @brief The counters count from their last figure only while this stays the same. */
    Q_PROPERTY(QString orderKey READ orderKey NOTIFY changed)

public:
    explicit WidgetOrderSummaryState(QObject* parent = nullptr);

    // The order's cost less the discount and the points (as the points row shows them: cut to
    // cents), rounded by `rule`.
    static Decimal roundedTotal(const Order& order, RoundingRule rule);

    QString costLabel() const;
    QString costText() const;
    QString discountLabel() const;
    double discountValue() const;
    int discountPrecision() const;
    QString discountPrefix() const;
    bool discountHighlighted() const { return m_order->discountAmount > Decimal(0); }
    QString pointsLabel() const;
    QString pointsText() const;
    bool pointsHighlighted() const { return m_order->loyalty.orderPointsSpent > 0; }
    QString totalLabel() const;
    double totalValue() const;
    int totalPrecision() const;
    QString orderKey() const { return ContextViewModel::orderKey(*m_context); }

Q_SIGNALS:
    void changed();

protected:
    void refresh() override;

private:
    std::shared_ptr<const AppContext> m_context;
    const Order* m_order = nullptr;
    Decimal m_total;
};
