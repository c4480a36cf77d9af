#pragma once

#include "ModifierItem.h"

class JsonValue;

// A product of an order line, or one half of a two-part product.
class ProductItem : public JsonSerializableModel {
public:
    QString name;
    Decimal quantity;
    Decimal price;
    // What this product adds to the totals, without its modifiers.
    Decimal cost;
    QList<ModifierItem> modifiers;

    // No name, no modifiers, quantity 0 or 1 and price 0: an empty second half is no second half.
    bool isEmpty() const;
    // The cost plus the costs of its own modifiers.
    Decimal getTotalPrice() const { return cost + ModifierItem::getTotalPrice(modifiers); }

    // Field by field, every field: cheaper than comparing the JSON.
    bool operator==(const ProductItem& other) const {
        return name == other.name && quantity == other.quantity && price == other.price &&
               cost == other.cost && modifiers == other.modifiers;
    }

    static ProductItem read(const JsonValue& object);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("ProductItem"); }
};
