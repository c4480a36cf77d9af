#include "OrderLine.h"

#include "AppTranslates.h"
#include "Registry.h"
#include "ServiceHalvexDesign.h"
#include "ToolsMapperDecimal.h"

#include <QRegularExpression>

namespace {
// Reference lengths of the line's layout.
constexpr int productTopGap = 12;
constexpr int blockIndent = 20;
constexpr int headerGap = 10;
constexpr int firstModifierGap = 15;
constexpr int modifierGap = 12;
constexpr int componentGap = 20;
constexpr int gapAfterModifiers = 17;
constexpr int gapAfterProduct = 12;

QString upperIfDefault(const QString& text) {
    return di.get<ServiceHalvexDesign>().toUpperCaseIfDefault(text);
}

// A product row; `onlyName` leaves out quantity and price (the head of a two-part product).
OrderLinePart productPart(const ProductItem& product, bool onlyName, int gapAbove, int indent) {
    OrderLinePart part;
    part.kind = QStringLiteral("product");
    part.indent = indent;
    part.gapAbove = gapAbove;
    part.name = upperIfDefault(OrderLine::cleanProductName(product.name));
    if (onlyName)
        return part;
    // A single piece needs no figure; any other quantity is shown.
    if (product.quantity != Decimal(1))
        part.quantity = ToolsMapperDecimal::roundPrice_optionalDot(product.quantity);
    part.amount = ToolsMapperDecimal::roundPrice_optionalDot(product.cost);
    part.hasPrice = true;
    return part;
}

// A modifier row: without quantity and price when none was added; a paid one reads "+ 50", a free one "0".
OrderLinePart modifierPart(const ModifierItem& modifier, int gapAbove, int indent) {
    OrderLinePart part;
    part.kind = QStringLiteral("modifier");
    part.indent = indent;
    part.gapAbove = gapAbove;
    part.name = upperIfDefault(modifier.name);
    if (modifier.quantity <= Decimal(0))
        return part;
    part.quantity = ToolsMapperDecimal::roundPrice_optionalDot(modifier.quantity);
    part.paid = modifier.cost > Decimal(0);
    const QString cost = ToolsMapperDecimal::roundPrice_optionalDot(modifier.cost);
    part.amount = part.paid ? QStringLiteral("+ ") + cost : cost;
    part.hasPrice = true;
    return part;
}

// The header "Добавки" with its rule, then the modifiers; nothing for none.
void appendModifiers(QList<OrderLinePart>& parts, const QList<ModifierItem>& modifiers, int indent) {
    if (modifiers.isEmpty())
        return;
    OrderLinePart header;
    header.kind = QStringLiteral("modifiersHeader");
    header.indent = indent;
    header.gapAbove = headerGap;
    header.name = AppTranslates::toString(AppTranslates::Key::orderModifiersTitle);
    parts.append(header);
    for (qsizetype i = 0; i < modifiers.size(); ++i)
        parts.append(modifierPart(modifiers[i], i == 0 ? firstModifierGap : modifierGap, indent));
}

OrderLinePart dividerPart(int gapAbove, int indent) {
    OrderLinePart part;
    part.kind = QStringLiteral("divider");
    part.indent = indent;
    part.gapAbove = gapAbove;
    return part;
}
} // namespace

QString OrderLine::cleanProductName(const QString& name) {
    // Most names hold no bracket: those skip the expression, which costs far more than the search.
    if (!name.contains(QLatin1Char('[')))
        return name.trimmed();
    static const QRegularExpression bracketed(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*"));
    return QString(name).remove(bracketed).trimmed();
}

OrderLine OrderLine::from(const OrderItem& item, bool isFirst, bool isLast) {
    const ProductItem& primary = item.primary;
    const bool compound = item.secondary && !item.secondary->isEmpty();
    QList<ModifierItem> modifiers = item.modifiers;
    if (!compound)
        modifiers.append(primary.modifiers);
    const int productGap = isFirst ? 0 : productTopGap;

    OrderLine line;
    line.isFirst = isFirst;
    line.isLast = isLast;
    line.parts.append(productPart(primary, compound, productGap, 0));
    appendModifiers(line.parts, modifiers, blockIndent);
    if (compound) {
        // The divider and the next product each sit `componentGap` below what comes before them.
        for (const ProductItem* component : {&primary, &*item.secondary}) {
            line.parts.append(dividerPart(componentGap, blockIndent));
            line.parts.append(productPart(*component, false, componentGap + productGap, blockIndent));
            appendModifiers(line.parts, component->modifiers, 2 * blockIndent);
        }
    }
    if (!isLast)
        line.bottomGap = modifiers.isEmpty() ? gapAfterProduct : gapAfterModifiers;
    return line;
}
