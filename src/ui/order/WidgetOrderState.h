#pragma once

#include "ContextViewModel.h"
#include "OrderLinesModel.h"

#include <QHash>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <tuple>

// What the order view shows of the current order: the title with the order's number, the lines, the
// common width of the price column and the promo block. The view hands it the fonts of its price
// cells, so that the column is measured over every line, drawn or not.
class WidgetOrderState : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    /** @brief "ЗАКАЗ 42": the title, then the order's number as received. */
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(OrderLinesModel* lines READ lines CONSTANT)
    /** @brief The product price cells' text style (a font description of the design): amount and " ₽". */
    Q_PROPERTY(QVariantMap priceStyle READ priceStyle WRITE setPriceStyle NOTIFY fontsChanged)
    /** @brief The modifiers' amount text style. */
    Q_PROPERTY(QVariantMap modifierPriceStyle READ modifierPriceStyle WRITE setModifierPriceStyle NOTIFY
                   fontsChanged)
    /** @brief The currency text after every amount; it changes with the design only, so the many price
     * cells that show it are not read again for every context. */
    Q_PROPERTY(QString currency READ currency NOTIFY currencyChanged)
    /** @brief Width in pixels of every price cell: the widest of the order, at least 70 scaled. */
    Q_PROPERTY(double priceWidth READ priceWidth NOTIFY priceWidthChanged)
    /** @brief The promo block is shown (loyalty on). */
    Q_PROPERTY(bool showPromo READ showPromo NOTIFY changed)
    /** @brief The bonus box beside the promotions box. */
    Q_PROPERTY(bool showBonus READ showBonus NOTIFY changed)
    Q_PROPERTY(QString promotionsLabel READ promotionsLabel NOTIFY changed)
    Q_PROPERTY(QString promotionsCount READ promotionsCount NOTIFY changed)
    Q_PROPERTY(bool promotionsHighlighted READ promotionsHighlighted NOTIFY changed)
    Q_PROPERTY(QString bonusLabel READ bonusLabel NOTIFY changed)
    /** @brief The points the guest earns, for the counter. */
    Q_PROPERTY(double bonusPoints READ bonusPoints NOTIFY changed)
    /** @brief "+ " before one point or more. */
    Q_PROPERTY(QString bonusPrefix READ bonusPrefix NOTIFY changed)
    Q_PROPERTY(bool bonusHighlighted READ bonusHighlighted NOTIFY changed)
    /** @brief The counters count from their last figure only while this stays the same. */
    Q_PROPERTY(QString orderKey READ orderKey NOTIFY changed)

public:
    explicit WidgetOrderState(QObject* parent = nullptr);

    QString title() const;
    OrderLinesModel* lines() { return &m_lines; }
    double priceWidth() const { return m_priceWidth; }
    bool showPromo() const;
    bool showBonus() const;
    QString promotionsLabel() const;
    QString promotionsCount() const;
    bool promotionsHighlighted() const;
    QString bonusLabel() const;
    double bonusPoints() const;
    QString bonusPrefix() const;
    bool bonusHighlighted() const;
    QString orderKey() const { return ContextViewModel::orderKey(*m_context); }

    QVariantMap priceStyle() const { return m_priceStyle; }
    QVariantMap modifierPriceStyle() const { return m_modifierPriceStyle; }
    void setPriceStyle(const QVariantMap& style);
    void setModifierPriceStyle(const QVariantMap& style);

Q_SIGNALS:
    // Each is announced only when a context changes what it tells, so that a context that changes one
    // line does not make the view read the rest again.
    void titleChanged();
    void changed();
    void currencyChanged();
    void fontsChanged();
    void priceWidthChanged();
    // A new context was applied to the lines (announced once the event loop is back, after the list
    // took the rows in); the view follows the newest line.
    void linesApplied();

protected:
    void refresh() override;
    void restyle() override;

private:
    // The promo block's figures and the order's key: what `changed` announces.
    using Promo = std::tuple<bool, bool, QString, QString, bool, QString, double, QString, bool, QString>;

    const Order& order() const { return orderOf(*m_context); }
    Promo promo() const;
    // The lines of `items`; those of `shown` (the items the list holds lines for) come from there.
    QList<OrderLine> linesOf(const QList<OrderItem>& items, const QList<OrderItem>& shown) const;
    void measurePriceWidth();

    // The widths of the amounts shown in one price style, with the currency after them: a new
    // context mostly repeats the amounts of the last, and shaping a text is the costly part.
    class PriceWidths {
    public:
        double of(const QString& amount, const QVariantMap& style, const QString& suffix);

    private:
        QString m_suffix;
        QHash<QString, double> m_widths;
    };

    // The context shown; none until the first refresh and after a new design, when no line is kept.
    std::shared_ptr<const AppContext> m_context;
    OrderLinesModel m_lines;
    PriceWidths m_productWidths;
    PriceWidths m_modifierWidths;
    QVariantMap m_priceStyle;
    QVariantMap m_modifierPriceStyle;
    double m_priceWidth = 0;
    // What `titleChanged` and `changed` last announced; none before the first context and after a
    // new design, which always announce.
    std::optional<QString> m_titleAnnounced;
    std::optional<Promo> m_promoAnnounced;
};
