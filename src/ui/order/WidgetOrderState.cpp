/*
 * Builds what the order view shows from each context. refresh turns the order's items into lines,
 * reusing the lines already drawn, and hands them to the lines model. It then re-measures the
 * common price column and announces the title and the promo only when they differ from what was
 * last announced. restyle drops the kept context and the announcements, so the next refresh
 * rebuilds every line and announces everything. Price widths are cached per style and currency,
 * and the cache is cleared when its style changes.
 */
#include "WidgetOrderState.h"

#include "AppTranslates.h"
#include "Registry.h"
#include "ServiceDisplayScale.h"

#include <QFontMetricsF>
#include <cmath>
#include <utility>

namespace {
// The narrowest price cell, in reference units.
constexpr double minPriceWidth = 70;
} // namespace

WidgetOrderState::WidgetOrderState(QObject* parent)
    : ContextViewModel(parent)
    , m_lines(this) {
    refresh();
}

void WidgetOrderState::refresh() {
    // std::exchange stores the new context and returns the one shown, whose items linesOf compares
    // with the new ones. Before the first refresh and after restyle it is null, so the comparison
    // is against an empty list and no line is kept.
    const std::shared_ptr<const AppContext> shown = std::exchange(m_context, context());
    static const QList<OrderItem> none;
    m_lines.setLines(linesOf(order().orderItems, shown ? orderOf(*shown).orderItems : none));
    // This runs after setLines because it measures the model's current lines.
    measurePriceWidth();
    if (const QString now = title(); now != m_titleAnnounced) {
        m_titleAnnounced = now;
        Q_EMIT titleChanged();
    }
    if (Promo now = promo(); now != m_promoAnnounced) {
        m_promoAnnounced = std::move(now);
        Q_EMIT changed();
    }
    // Queued, so that the signal arrives after the list has taken the rows in.
    QMetaObject::invokeMethod(this, &WidgetOrderState::linesApplied, Qt::QueuedConnection);
}

void WidgetOrderState::restyle() {
    m_context.reset();
    m_titleAnnounced.reset();
    m_promoAnnounced.reset();
    refresh();
    Q_EMIT currencyChanged();
}

QList<OrderLine> WidgetOrderState::linesOf(const QList<OrderItem>& items,
                                           const QList<OrderItem>& shown) const {
    // A new context mostly repeats the lines of the last, some added or removed at the end or in the
    // middle: a line whose item equals the one at its place counted from the start or from the end,
    // and which keeps its place at the ends of the list, is taken as it is drawn.
    const QList<OrderLine>& drawn = m_lines.lines();
    // Example: shown [A,B,C], items [A,X,B,C], shift 1. A is kept at 0, X is built, B is taken
    // from drawn[1] and C from drawn[2], since C is still last.
    const qsizetype shift = items.size() - shown.size();
    // A line that reaches or leaves either end of the list is rebuilt, because its gaps and flags
    // depend on that place.
    const auto keptAt = [&](qsizetype at, qsizetype i) {
        return at >= 0 && at < shown.size() && shown[at] == items[i] && drawn[at].isFirst == (i == 0) &&
               drawn[at].isLast == (i == items.size() - 1);
    };
    QList<OrderLine> lines;
    lines.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (keptAt(i, i))
            lines.append(drawn[i]);
        else if (keptAt(i - shift, i))
            lines.append(drawn[i - shift]);
        else
            lines.append(OrderLine::from(items[i], i == 0, i == items.size() - 1));
    }
    return lines;
}

void WidgetOrderState::setPriceStyle(const QVariantMap& style) {
    if (m_priceStyle == style)
        return;
    m_priceStyle = style;
    // The cached widths were shaped with the old font.
    m_productWidths = {};
    Q_EMIT fontsChanged();
    measurePriceWidth();
}

void WidgetOrderState::setModifierPriceStyle(const QVariantMap& style) {
    if (m_modifierPriceStyle == style)
        return;
    m_modifierPriceStyle = style;
    m_modifierWidths = {};
    Q_EMIT fontsChanged();
    measurePriceWidth();
}

double WidgetOrderState::PriceWidths::of(const QString& amount, const QVariantMap& style,
                                         const QString& suffix) {
    // The cached widths include the currency, so a new currency empties the cache.
    if (suffix != m_suffix) {
        m_suffix = suffix;
        m_widths.clear();
    }
    if (const auto known = m_widths.constFind(amount); known != m_widths.cend())
        return *known;
    const QFontMetricsF metrics(style.value(QStringLiteral("font")).value<QFont>());
    const double width = metrics.horizontalAdvance(amount) + metrics.horizontalAdvance(suffix);
    // Bounded over months of orders: forgetting costs one shaping per amount.
    if (m_widths.size() >= 4096)
        m_widths.clear();
    m_widths.insert(amount, width);
    return width;
}

void WidgetOrderState::measurePriceWidth() {
    const QString suffix = currency();
    // The column starts at 70 reference units, scaled.
    double widest = di.get<ServiceDisplayScale>().w(minPriceWidth);
    for (const OrderLine& line : m_lines.lines()) {
        for (const OrderLinePart& part : line.parts) {
            if (!part.hasPrice)
                continue;
            // Modifier amounts use the modifier style; every other priced row uses the product
            // style.
            const bool modifier = part.kind == QLatin1String("modifier");
            widest =
                std::max(widest, modifier ? m_modifierWidths.of(part.amount, m_modifierPriceStyle, suffix)
                                          : m_productWidths.of(part.amount, m_priceStyle, suffix));
        }
    }
    // Whole pixels, so that rounding in the text layout never wraps a figure.
    widest = std::ceil(widest);
    // The comparison comes after ceil, so a change of less than a pixel announces nothing.
    if (widest == m_priceWidth)
        return;
    m_priceWidth = widest;
    Q_EMIT priceWidthChanged();
}

QString WidgetOrderState::title() const {
    const QString title = AppTranslates::toUpperCaseIfDefault(AppTranslates::Key::orderTitle);
    const auto& number = order().number;
    return number ? title + QLatin1Char(' ') + *number : title;
}

WidgetOrderState::Promo WidgetOrderState::promo() const {
    // The order of the values must match the Promo tuple.
    return {showPromo(),  showBonus(),   promotionsLabel(), promotionsCount(),  promotionsHighlighted(),
            bonusLabel(), bonusPoints(), bonusPrefix(),     bonusHighlighted(), orderKey()};
}

bool WidgetOrderState::showPromo() const {
    return order().loyalty.loyaltyEnabled;
}

bool WidgetOrderState::showBonus() const {
    return order().loyalty.bonusEarnEnabled;
}

QString WidgetOrderState::promotionsLabel() const {
    return AppTranslates::toUpperCaseIfDefault(AppTranslates::Key::orderPromotions);
}

QString WidgetOrderState::promotionsCount() const {
    return QString::number(order().loyalty.promotionsApplied);
}

bool WidgetOrderState::promotionsHighlighted() const {
    return order().loyalty.promotionsApplied > 0;
}

QString WidgetOrderState::bonusLabel() const {
    const bool client = order().client.has_value();
    return AppTranslates::toUpperCaseIfDefault(client ? AppTranslates::Key::orderFutureBonuses
                                                      : AppTranslates::Key::orderFutureBonusesAnonym);
}

double WidgetOrderState::bonusPoints() const {
    return double(order().loyalty.orderPointsEarned);
}

QString WidgetOrderState::bonusPrefix() const {
    // 0.5 points is highlighted, because it is above 0, but gets no "+ ".
    return bonusPoints() >= 1 ? QStringLiteral("+ ") : QString();
}

bool WidgetOrderState::bonusHighlighted() const {
    return order().loyalty.orderPointsEarned > 0;
}
