#pragma once

#include "Promotion.h"
#include "Recommendation.h"

#include <QList>
#include <QRectF>
#include <optional>

// One page of the promotions bar: one to four recommended dishes, or one promotion.
struct PromoBarPage {
    std::optional<Promotion> promotion;
    QList<Recommendation> recommendations;

    bool operator==(const PromoBarPage& other) const;
};

// The pages of the promotions bar and the arrangement of the dishes on a recommendations page.
class PromoBarPages {
public:
    // The recommendations in groups of four (the last group holds the rest), then one page per
    // promotion, in the order received.
    static QList<PromoBarPage> initAllItems(const QList<Promotion>& promotions,
                                            const QList<Recommendation>& recommendations);

    // The cards of a page of `count` dishes in `area`: one dish alone in the middle (427 : 548);
    // more in rows of two (176 : 225) stacked from the bottom up, `gap` apart, a lone card at the left
    // of its row; a single row takes the upper half.
    static QList<QRectF> cardRects(int count, QSizeF area, QSizeF gap);
    static constexpr QSizeF singleAspect{427, 548};
    static constexpr QSizeF cardAspect{176, 225};
};
