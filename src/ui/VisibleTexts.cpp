/*
 * Dumps the texts that a Quick window shows as a JSON array. The item tree is walked from the
 * content item, keeping QQuickText items with non-empty text that remain after opacity, clipping
 * and the window bounds are applied. The entries are then sorted into reading order. Each entry
 * records the text, its whole scene rectangle in pixels, its colour, its pixel size and its
 * weight. write stores the dump, indented by 2, in a file.
 */
#include "VisibleTexts.h"

#include "Log.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <vector>

namespace {
// rect is the item's full scene rectangle, not the clipped part that shownRect found.
struct Entry {
    QString text;
    QRectF rect;
    QColor color;
    QFont font;
};

// The part of the item's rectangle left after the clipping ancestors and the window; empty when it is
// hidden, transparent or clipped away.
QRectF shownRect(const QQuickItem& item, const QRectF& window) {
    QRectF shown = item.mapRectToScene(QRectF(0, 0, item.width(), item.height())).intersected(window);
    // The walk climbs from the item through its ancestors and stops once the rectangle is empty. A
    // zero opacity on any one of them hides the text; opacities are not multiplied together.
    for (const QQuickItem* at = &item; at && !shown.isEmpty(); at = at->parentItem()) {
        if (at->opacity() <= 0)
            return {};
        if (at->clip())
            shown = shown.intersected(at->mapRectToScene(QRectF(0, 0, at->width(), at->height())));
    }
    return shown;
}

void collectFrom(QQuickItem& item, const QRectF& window, std::vector<Entry>& entries) {
    // A hidden item returns before recursing, so none of its children are listed.
    if (!item.isVisible())
        return;
    // inherits() matches by class name, including subclasses of QQuickText.
    if (item.inherits("QQuickText")) {
        const QString text = item.property("text").toString();
        if (!text.isEmpty() && !shownRect(item, window).isEmpty())
            entries.push_back({text, item.mapRectToScene(QRectF(0, 0, item.width(), item.height())),
                               item.property("color").value<QColor>(), item.property("font").value<QFont>()});
    }
    for (QQuickItem* child : item.childItems())
        collectFrom(*child, window, entries);
}

// Rows first: a text whose middle lies within the first text of the row joins that row.
void sortInReadingOrder(std::vector<Entry>& entries) {
    // The sort is stable, so texts with equal tops keep their tree order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.rect.top() < b.rect.top(); });
    auto rowStart = entries.begin();
    while (rowStart != entries.end()) {
        const QRectF first = rowStart->rect;
        // A row ends at the first entry whose vertical centre lies below the row's first bottom.
        // If the first text spans 10 to 30, a text at 25 with height 10 (centre 30) joins the row,
        // and one at 26 (centre 31) starts the next.
        auto rowEnd = std::find_if(rowStart, entries.end(), [&](const Entry& entry) {
            return entry.rect.center().y() > first.bottom();
        });
        // Within a row, texts are ordered left to right.
        std::stable_sort(rowStart, rowEnd,
                         [](const Entry& a, const Entry& b) { return a.rect.left() < b.rect.left(); });
        rowStart = rowEnd;
    }
}
} // namespace

Json VisibleTexts::collect(QQuickWindow& window) {
    std::vector<Entry> entries;
    collectFrom(*window.contentItem(), QRectF(0, 0, window.width(), window.height()), entries);
    sortInReadingOrder(entries);
    Json texts = Json::array();
    for (const Entry& entry : entries) {
        const QRect pixels = entry.rect.toRect();
        texts.push_back(
            {{"text", entry.text.toStdString()},
             {"x", pixels.x()},
             {"y", pixels.y()},
             {"width", pixels.width()},
             {"height", pixels.height()},
             {"color", entry.color.name(QColor::HexRgb).toUpper().toStdString()},
             {"pixelSize", entry.font.pixelSize() > 0 ? entry.font.pixelSize()
                                                      : int(entry.font.pointSizeF() * 96 / 72 + 0.5)},
             {"weight", int(entry.font.weight())}});
    }
    return texts;
}

bool VisibleTexts::write(QQuickWindow& window, const QString& path) {
    QFile file(path);
    // Truncate ensures that a shorter dump leaves no tail from an earlier file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        logE(QStringLiteral("Texts: cannot write %1").arg(path), file.errorString());
        return false;
    }
    file.write(QByteArray::fromStdString(collect(window).dump(2)));
    return true;
}
