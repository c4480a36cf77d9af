#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

// The one font size of all dish names in the promotions bar: each name shrinks in steps of 1 from its
// card's size (at most 40) down to 10 until it fits two lines of whole words in its box, and the group
// takes the smallest of these.
class DishNameSizeGroup {
public:
    struct Name {
        QString text;
        // Where the name may go on its card.
        QSizeF box;
        // The card's own size for the name.
        double size;
    };
    static constexpr double maxSize = 40;
    static constexpr double minSize = 10;
    static constexpr int maxLines = 2;
    static constexpr double lineHeight = 7.0 / 6;

    // `font` gives the family, weight and width; its size is replaced.
    static double fittedSize(const Name& name, const QFont& font);
    // The smallest fitted size of `names`; `minSize` when there are none.
    static double sharedSize(const QList<Name>& names, const QFont& font);
};
