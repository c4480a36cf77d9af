#pragma once

#include "TextItem.h"
#include "TextSpan.h"

#include <QList>

// Turns texts with the till's inline markup into styled runs.
class ToolsRichText {
public:
    // One `text` run, with everything from the first "!hide!" to the last one removed.
    static QList<TextItem> prepareText(const QString& text);
    // Cuts `text` runs at "!code!" pairs into `promocode` runs.
    static void splitByPromocode(QList<TextItem>& items);
    // Cuts `text` runs at each colour tag pair in turn into runs of that colour.
    static void splitByColors(QList<TextItem>& items);
    // One span per item, upper-cased when `upperCase`. Plain and colour runs take the style's colour
    // (white when it has none; the caller draws the colour box behind a colour run); promo codes,
    // accents and links take `generalColor`; links are tappable, an e-mail run's target is "mailto:"
    // and its address.
    static QList<TextSpan> buildSpans(const QList<TextItem>& items, const QTextCharFormat& style,
                                      bool upperCase, const QColor& generalColor);
    // Keeps a price written in a dish name ("1 250 ₽", "90 ₽") from breaking across lines.
    static QString prepareDishName(const QString& text);

private:
    static void splitByTag(QList<TextItem>& items, const QString& tag, TextItemType type);
};
