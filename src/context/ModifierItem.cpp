/*
 * Reads, writes and sums modifiers. Every field comes through the shared priced-field reader, so
 * keys other than name, quantity, price and cost are ignored.
 */
#include "ModifierItem.h"

#include "ContextJson.h"

Decimal ModifierItem::getTotalPrice(const QList<ModifierItem>& modifiers) {
    // Starts at zero, so an empty list totals 0; only cost is summed, not price times quantity.
    Decimal total;
    for (const ModifierItem& modifier : modifiers)
        total += modifier.cost;
    return total;
}

ModifierItem ModifierItem::read(const JsonValue& object) {
    ModifierItem model;
    object.forEachField([&model](std::string_view key, const JsonValue& value) {
        ContextJson::readPriced(model, key, value);
    });
    return model;
}

Json ModifierItem::toJson() const {
    Json json = Json::object();
    json["name"] = ContextJson::toJson(name);
    json["quantity"] = ContextJson::toJson(quantity);
    json["price"] = ContextJson::toJson(price);
    json["cost"] = ContextJson::toJson(cost);
    return json;
}
