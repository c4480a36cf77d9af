#pragma once

#include "OrderItem.h"

#include <QList>
#include <QObject>
#include <QString>

// One row of an order line as the list draws it, top to bottom: a product, the modifiers' header, a
// modifier or a divider. Its texts are final; the gap above it and its indent are in reference units
// (`h` and `w` of the display scale).
class OrderLinePart {
    Q_GADGET
    /** @brief "product", "modifiersHeader", "modifier" or "divider". */
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(int indent MEMBER indent)
    Q_PROPERTY(int gapAbove MEMBER gapAbove)
    /** @brief The product or modifier name, or the header's title. */
    Q_PROPERTY(QString name MEMBER name)
    /** @brief Empty where no quantity is shown. */
    Q_PROPERTY(QString quantity MEMBER quantity)
    /** @brief The price cell's figure ("+ 50" for a paid modifier); the cell is shown when hasPrice. */
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(bool hasPrice MEMBER hasPrice)
    /** @brief A modifier that costs something (its amount is highlighted). */
    Q_PROPERTY(bool paid MEMBER paid)

public:
    QString kind;
    int indent = 0;
    int gapAbove = 0;
    QString name;
    QString quantity;
    QString amount;
    bool hasPrice = false;
    bool paid = false;

    bool operator==(const OrderLinePart& other) const = default;
};

// An order line ready to draw: a single product with its modifiers, or a product of two parts shown
// by name, then each part with its own quantity, price and modifiers.
struct OrderLine {
    QList<OrderLinePart> parts;
    bool isFirst = false;
    bool isLast = false;
    // The gap under the line (reference units), before the divider to the next one.
    int bottomGap = 0;

    // Texts through the design's capitals default; `isFirst` and `isLast` place it in the list.
    static OrderLine from(const OrderItem& item, bool isFirst, bool isLast);
    // The product name without bracketed fragments and the blanks around them.
    static QString cleanProductName(const QString& name);

    bool operator==(const OrderLine& other) const = default;
};
