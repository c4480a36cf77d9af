/*
 * Turns a promotion's marked-up name into styled text runs, and carries the promotion to and from
 * JSON.
 */
#include "Promotion.h"

#include "ContextJson.h"
#include "ToolsRichText.h"

#include <QRegularExpression>

namespace {
// An empty promo code, a backslash-n and "/n" (both line breaks), and a leading promo code before a blank.
const QString emptyPromoCode = QStringLiteral("!code!!code!");
const QString escapedLineBreak = QStringLiteral("\\n");
const QString slashLineBreak = QStringLiteral("/n");
// Greedy up to the last promo code followed by a blank: "!code!AB!code! Two for one" gets a
// newline after the blank, as "!code!AB!code! \nTwo for one".
const QRegularExpression leadingPromoCode(QStringLiteral("^(!code!.*!code! )"));

QString withoutLeadingSpace(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    return text.mid(start);
}
} // namespace

QList<TextItem> Promotion::getNameTextItems(int maxLines) const {
    // The order matters: the empty code pair goes first, then leading blanks, then both escapes
    // become newlines, and only then are lines counted.
    QString text = withoutLeadingSpace(QString(name).remove(emptyPromoCode));
    text.replace(escapedLineBreak, QStringLiteral("\n")).replace(slashLineBreak, QStringLiteral("\n"));
    // The promo code gets a line of its own.
    if (const auto match = leadingPromoCode.match(text); match.hasMatch())
        text.insert(match.capturedEnd(1), QLatin1Char('\n'));
    // Lines are cut before prepareText removes hidden parts, so a hidden span still counts toward
    // maxLines.
    if (maxLines > 0)
        text = text.split(QLatin1Char('\n')).mid(0, maxLines).join(QLatin1Char('\n'));
    QList<TextItem> items = ToolsRichText::prepareText(text);
    // Codes are split out before colours, so a colour tag inside a promo code stays part of its
    // text.
    ToolsRichText::splitByPromocode(items);
    ToolsRichText::splitByColors(items);
    return items;
}

Promotion Promotion::read(const JsonValue& object) {
    Promotion model;
    object.forEachField(
        [&model](std::string_view key, const JsonValue& value) { ContextJson::readCard(model, key, value); });
    return model;
}

Json Promotion::toJson() const {
    Json json = Json::object();
    json["name"] = ContextJson::toJson(name);
    json["tags"] = ContextJson::toJson(tags);
    json["imageUrl"] = ContextJson::toJson(imageUrl);
    return json;
}
