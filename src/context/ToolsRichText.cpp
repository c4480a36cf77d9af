/*
 * Turns marked-up text into typed runs and the runs into formatted spans. prepareText strips
 * hidden parts and escapes into one plain run; splitByPromocode, then splitByColors, cut plain
 * runs at their tags; buildSpans gives each run a format. prepareDishName ties rouble prices to
 * their digits with no-break spaces.
 */
#include "ToolsRichText.h"

#include <QRegularExpression>

namespace {
const QString hideTag = QStringLiteral("!hide!");
} // namespace

QList<TextItem> ToolsRichText::prepareText(const QString& text) {
    QString prepared = text;
    // Hidden parts span lines: everything from the first marker to the last one goes.
    const auto first = prepared.indexOf(hideTag);
    const auto last = prepared.lastIndexOf(hideTag);
    // With a single marker, first equals last and nothing is removed; "a!hide!b!hide!c" becomes
    // "ac".
    if (first >= 0 && last >= first + hideTag.size())
        prepared.remove(first, last + hideTag.size() - first);
    prepared.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return {TextItem{prepared, TextItemType::text, {}}};
}

void ToolsRichText::splitByPromocode(QList<TextItem>& items) {
    splitByTag(items, TextItemTypes::tag(TextItemType::promocode), TextItemType::promocode);
}

void ToolsRichText::splitByColors(QList<TextItem>& items) {
    for (TextItemType color : TextItemTypes::colors)
        splitByTag(items, TextItemTypes::tag(color), color);
}

void ToolsRichText::splitByTag(QList<TextItem>& items, const QString& tag, TextItemType type) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].type != TextItemType::text)
            continue;
        // Case-insensitive; parts at odd positions lay between a pair of tags. "Use !code!AB!code!
        // now" gives text "Use ", promocode "AB", text " now". Empty parts are dropped but keep
        // their position's parity.
        const QStringList parts = items[i].text.split(tag, Qt::KeepEmptyParts, Qt::CaseInsensitive);
        QList<TextItem> pieces;
        for (qsizetype part = 0; part < parts.size(); ++part)
            if (!parts[part].isEmpty())
                pieces.append(TextItem{parts[part], part % 2 == 0 ? TextItemType::text : type, {}});
        // A lone tag or an empty pair stays visible as it was written.
        if (pieces.size() < 2 && (pieces.isEmpty() || pieces.first().type != type))
            continue;
        items.remove(i);
        for (qsizetype k = 0; k < pieces.size(); ++k)
            items.insert(i + k, pieces[k]);
        // Steps past the inserted pieces so none is split again by this tag.
        i += pieces.size() - 1;
    }
}

QList<TextSpan> ToolsRichText::buildSpans(const QList<TextItem>& items, const QTextCharFormat& style,
                                          bool upperCase, const QColor& generalColor) {
    // Every type not listed below, colour types included, takes this colour.
    const QColor defaultColor =
        style.hasProperty(QTextFormat::ForegroundBrush) ? style.foreground().color() : QColor(Qt::white);
    QList<TextSpan> spans;
    for (const TextItem& item : items) {
        QTextCharFormat format = style;
        switch (item.type) {
        case TextItemType::promocode:
        case TextItemType::accent:
            format.setForeground(generalColor);
            break;
        case TextItemType::url:
        case TextItemType::email:
            format.setForeground(generalColor);
            format.setAnchor(true);
            format.setAnchorHref(item.type == TextItemType::email ? QStringLiteral("mailto:") + item.args
                                                                  : item.args);
            break;
        default:
            format.setForeground(defaultColor);
        }
        // Only the shown text is upper-cased; a link target keeps its case.
        spans.append(TextSpan{upperCase ? item.text.toUpper() : item.text, format});
    }
    return spans;
}

QString ToolsRichText::prepareDishName(const QString& text) {
    static const QRegularExpression groupedPrice(QStringLiteral("([0-9]+) ([0-9]+) ₽"));
    static const QRegularExpression price(QStringLiteral("([0-9]+) ₽"));
    QString prepared = text;
    // The two-group form goes first: "1 250 ₽" gets no-break spaces in both gaps, and the
    // one-group pattern then no longer matches it.
    prepared.replace(groupedPrice, QStringLiteral("\\1\u00A0\\2\u00A0₽"));
    prepared.replace(price, QStringLiteral("\\1\u00A0₽"));
    return prepared;
}
