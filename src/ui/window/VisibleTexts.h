#pragma once

#include "JsonSerializableModel.h"

#include <QString>

class QQuickItem;
class QQuickWindow;

// Every text a window shows, as a guest reads it: top to bottom, and left to right within a row. Each
// entry has "text", "x", "y", "width", "height" (pixels in the window), "color" ("#RRGGBB"), "pixelSize"
// and "weight". A text counts when it is visible, not transparent, and not clipped away entirely. Markup
// that a view model built is listed run by run, and the lines of the rich-text layout (promotion
// names) run by run on each line, each with its colour.
class VisibleTexts {
public:
    // The texts of the whole window, or of `from` and the items within it.
    static Json collect(QQuickWindow& window, QQuickItem* from = nullptr);
    // The collection as JSON text in `path`; false (logged) when it cannot be written.
    static bool write(QQuickWindow& window, const QString& path);
};
