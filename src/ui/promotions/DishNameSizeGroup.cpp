/*
 * Each dish name's size is found by shrinking it in whole steps inside a RichTextLayout; the bar
 * then takes the smallest of these sizes.
 */
#include "DishNameSizeGroup.h"

#include "RichTextLayout.h"

double DishNameSizeGroup::fittedSize(const Name& name, const QFont& font) {
    QTextCharFormat format;
    format.setFont(font);
    RichTextLayout layout({TextSpan{name.text, format}}, {maxLines, Qt::AlignLeft, lineHeight});
    const double start = std::min(name.size, maxSize);
    const double floor = std::min(start, minSize);
    // Example: a card size of 14.4 tries 14.4, 13.4, 12.4, 11.4 and 10.4, then returns 10 when
    // none of them fits.
    for (double size = start; size >= floor; size -= 1) {
        layout.layOut(size, name.box.width());
        if (layout.fits(name.box))
            return size;
    }
    return floor;
}

double DishNameSizeGroup::sharedSize(const QList<Name>& names, const QFont& font) {
    if (names.isEmpty())
        return minSize;
    double shared = maxSize;
    for (const Name& name : names)
        shared = std::min(shared, fittedSize(name, font));
    return shared;
}
