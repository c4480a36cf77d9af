/*
 * Splits the bar's content into pages and places the dish cards of a recommendations page. The
 * page list and the card rectangles are computed separately, and the bar's model combines them.
 */
#include "PromoBarPages.h"

namespace {
// The largest size of the aspect ratio inside `box`.
QSizeF fitted(QSizeF aspect, QSizeF box) {
    return aspect.scaled(box, Qt::KeepAspectRatio);
}
} // namespace

// Two pages match when both or neither hold a promotion, their dish counts agree, and every item
// has the same JSON form.
bool PromoBarPage::operator==(const PromoBarPage& other) const {
    if (promotion.has_value() != other.promotion.has_value() ||
        recommendations.size() != other.recommendations.size())
        return false;
    if (promotion && promotion->toJson() != other.promotion->toJson())
        return false;
    for (qsizetype i = 0; i < recommendations.size(); ++i)
        if (recommendations[i].toJson() != other.recommendations[i].toJson())
            return false;
    return true;
}

QList<PromoBarPage> PromoBarPages::initAllItems(const QList<Promotion>& promotions,
                                                const QList<Recommendation>& recommendations) {
    QList<PromoBarPage> pages;
    // Nine recommendations give pages of 4, 4 and 1, followed by the promotion pages.
    for (qsizetype first = 0; first < recommendations.size(); first += 4)
        pages.append(PromoBarPage{std::nullopt, recommendations.mid(first, 4)});
    for (const Promotion& promotion : promotions)
        pages.append(PromoBarPage{promotion, {}});
    return pages;
}

QList<QRectF> PromoBarPages::cardRects(int count, QSizeF area, QSizeF gap) {
    QList<QRectF> rects;
    if (count <= 0)
        return rects;
    if (count == 1) {
        const QSizeF card = fitted(singleAspect, area);
        rects.append(
            QRectF(QPointF((area.width() - card.width()) / 2, (area.height() - card.height()) / 2), card));
        return rects;
    }
    // Example: an area of 400×500 with a 10×10 gap gives cells of 195×245, and the card is
    // height-bound at about 191.6×245. That leaves a left offset of about 3.4.
    const QSizeF cell((area.width() - gap.width()) / 2, (area.height() - gap.height()) / 2);
    const QSizeF card = fitted(cardAspect, cell);
    const double left = (area.width() - 2 * card.width() - gap.width()) / 2;
    for (int i = 0; i < std::min(count, 4); ++i) {
        const int row = i / 2;
        const int column = i % 2;
        // Rows count from the bottom; one row alone sits where the second would.
        const int fromBottom = count <= 2 ? 1 : row;
        // In that example, a page of two dishes gets top 0, which is the upper half. With four
        // dishes, row 0 gets top 255 at the bottom and row 1 gets top 0.
        const double top = area.height() - (fromBottom + 1) * card.height() - fromBottom * gap.height();
        rects.append(QRectF(QPointF(left + column * (card.width() + gap.width()), top), card));
    }
    return rects;
}
