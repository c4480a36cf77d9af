#pragma once

#include "ProductItem.h"

#include <optional>

class JsonValue;

// One order line: a single product, or a product of two parts (`primary` and a non-empty `secondary`).
class OrderItem : public JsonSerializableModel {
public:
    // The line type as the till publishes it; carried, never interpreted.
    qint64 itemType = 0;
    ProductItem primary;
    std::optional<ProductItem> secondary;
    // Modifiers of the whole line.
    QList<ModifierItem> modifiers;

    // Both parts with their modifiers, plus the line's own modifiers.
    Decimal getTotalPrice() const;

    // Field by field, every field: cheaper than comparing the JSON (the order view compares every
    // line of each new context with the one before).
    bool operator==(const OrderItem& other) const {
        return itemType == other.itemType && primary == other.primary && secondary == other.secondary &&
               modifiers == other.modifiers;
    }

    static OrderItem read(const JsonValue& object);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("OrderItem"); }
};
