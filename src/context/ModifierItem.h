#pragma once

#include "Decimal.h"
#include "JsonReader.h"

#include <QList>

class JsonValue;

// A modifier of a product or of a whole order line.
class ModifierItem : public JsonSerializableModel {
public:
    QString name;
    Decimal quantity;
    Decimal price;
    // What this modifier adds to the totals.
    Decimal cost;

    // The sum of the modifiers' costs; 0 for none.
    static Decimal getTotalPrice(const QList<ModifierItem>& modifiers);

    // Field by field, every field: cheaper than comparing the JSON.
    bool operator==(const ModifierItem& other) const {
        return name == other.name && quantity == other.quantity && price == other.price && cost == other.cost;
    }

    static ModifierItem read(const JsonValue& object);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("ModifierItem"); }
};
