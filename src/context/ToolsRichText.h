#pragma once

#include "TextItem.h"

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
    // Keeps a price written in a dish name ("1 250 ₽", "90 ₽") from breaking across lines.
    static QString prepareDishName(const QString& text);

private:
    static void splitByTag(QList<TextItem>& items, const QString& tag, TextItemType type);
};
