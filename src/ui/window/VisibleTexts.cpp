/*
 * Walks the Qt Quick item tree and gathers every text a viewer could see, with its scene
 * rectangle, colour and font. The texts are sorted into reading order and written out as a JSON
 * array. A plain text item gives one entry, rich or styled text is split into its coloured runs,
 * and an item that offers shownRuns() gives its own runs. Whether an item is seen depends on the
 * window, zero opacity and clipping ancestors, but a text item's entry keeps the item's whole box,
 * not the clipped part.
 */
#include "VisibleTexts.h"

#include "Log.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace {
// Text.StyledText of QML, which Qt::TextFormat lacks.
constexpr int styledTextFormat = 4;

// One text as drawn; rect is in scene coordinates.
struct Entry {
    QString text;
    QRectF rect;
    QColor color;
    QFont font;
};

// The part of the item's rectangle left after the clipping ancestors and the window; empty when it is
// hidden, transparent or clipped away.
QRectF shownRect(const QQuickItem& item, const QRectF& window) {
    // For example, an item 200 wide at x 900 in a window 1024 wide keeps a shown width of 124.
    QRectF shown = item.mapRectToScene(QRectF(0, 0, item.width(), item.height())).intersected(window);
    // Walks from the item up through each ancestor and stops as soon as nothing is left.
    for (const QQuickItem* at = &item; at && !shown.isEmpty(); at = at->parentItem()) {
        // Each ancestor's own opacity is tested, so only a fully transparent one hides its subtree
        // here.
        if (at->opacity() <= 0)
            return {};
        if (at->clip())
            shown = shown.intersected(at->mapRectToScene(QRectF(0, 0, at->width(), at->height())));
    }
    return shown;
}

// A text item: its text as typed, or, for markup that its view model built, each run of the markup
// with its own colour (the item's where the run sets none).
void collectText(const QQuickItem& item, std::vector<Entry>& entries) {
    const QString text = item.property("text").toString();
    const QRectF box = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    const auto color = item.property("color").value<QColor>();
    const auto font = item.property("font").value<QFont>();
    const int format = item.property("textFormat").toInt();
    // Any other format, AutoText included, gives the text string exactly as it is held.
    if (format != int(Qt::RichText) && format != styledTextFormat) {
        entries.push_back({text, box, color, font});
        return;
    }
    QTextDocument document;
    // Parsing loses the runs' positions: every run gets the item's whole box.
    document.setHtml(text);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat run = fragment.fragment().charFormat();
            // Runs that are only whitespace, such as the gaps between tags, are dropped.
            const QString shown = fragment.fragment().text().trimmed();
            if (!shown.isEmpty())
                entries.push_back(
                    {shown, box,
                     run.hasProperty(QTextFormat::ForegroundBrush) ? run.foreground().color() : color, font});
        }
}

// An item that lays its text out itself (the rich-text layout) answers shownRuns(): each run on each
// line, in item coordinates, with its colour and font.
bool collectRuns(QQuickItem& item, std::vector<Entry>& entries) {
    // Found by its signature on the meta-object, so any item class, C++ or QML, may offer it.
    if (item.metaObject()->indexOfMethod("shownRuns()") < 0)
        return false;
    QVariantList runs;
    // The call's result is not checked: a failed call leaves runs empty and adds nothing, yet the
    // item still counts as handled.
    QMetaObject::invokeMethod(&item, "shownRuns", Q_RETURN_ARG(QVariantList, runs));
    for (const QVariant& value : runs) {
        const QVariantMap run = value.toMap();
        const QRectF box(run.value(QStringLiteral("x")).toDouble(), run.value(QStringLiteral("y")).toDouble(),
                         run.value(QStringLiteral("width")).toDouble(),
                         run.value(QStringLiteral("height")).toDouble());
        // Run boxes are in the item's coordinates and are mapped to scene coordinates here.
        entries.push_back({run.value(QStringLiteral("text")).toString(), item.mapRectToScene(box),
                           run.value(QStringLiteral("color")).value<QColor>(),
                           run.value(QStringLiteral("font")).value<QFont>()});
    }
    return true;
}

void collectFrom(QQuickItem& item, const QRectF& window, std::vector<Entry>& entries) {
    // isVisible is the effective visibility, so an invisible item's whole subtree is skipped.
    if (!item.isVisible())
        return;
    const bool shown = !shownRect(item, window).isEmpty();
    // A text item with empty text falls through to collectRuns, which finds no shownRuns() on it
    // and adds nothing.
    const bool isText = item.inherits("QQuickText") || item.inherits("QQuickTextInput");
    if (shown && isText && !item.property("text").toString().isEmpty())
        collectText(item, entries);
    else if (shown)
        collectRuns(item, entries);
    // Children are visited even when their parent is not shown; each one is tested on its own, and
    // the sort fixes the order later.
    for (QQuickItem* child : item.childItems())
        collectFrom(*child, window, entries);
}

// Rows first: a text whose middle lies within the first text of the row joins that row.
void sortInReadingOrder(std::vector<Entry>& entries) {
    // The stable sort keeps tree order for texts with equal tops.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.rect.top() < b.rect.top(); });
    auto rowStart = entries.begin();
    while (rowStart != entries.end()) {
        const QRectF first = rowStart->rect;
        auto rowEnd = std::find_if(rowStart, entries.end(), [&](const Entry& entry) {
            // The row's first entry always satisfies its own test, so each row holds at least one
            // entry. For example, with the first text from 10 to 30, a text from 20 to 36 (middle
            // 28) joins the row, while one from 25 to 45 (middle 35) starts the next.
            return entry.rect.center().y() > first.bottom();
        });
        std::stable_sort(rowStart, rowEnd,
                         [](const Entry& a, const Entry& b) { return a.rect.left() < b.rect.left(); });
        rowStart = rowEnd;
    }
}
} // namespace

Json VisibleTexts::collect(QQuickWindow& window, QQuickItem* from) {
    std::vector<Entry> entries;
    // The window rectangle is in scene coordinates; from narrows the walk to one subtree.
    collectFrom(from ? *from : *window.contentItem(), QRectF(0, 0, window.width(), window.height()), entries);
    sortInReadingOrder(entries);
    Json texts = Json::array();
    for (const Entry& entry : entries) {
        // Rounded to whole pixels.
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        logE(QStringLiteral("Texts: cannot write %1").arg(path), file.errorString());
        return false;
    }
    // Two-space indentation, collected from the whole window.
    file.write(QByteArray::fromStdString(collect(window).dump(2)));
    return true;
}
