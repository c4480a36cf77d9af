/*
 * Reads, writes and prices one order line: the total adds the primary product's total (its cost
 * and its own modifiers), the line's modifiers and, only when present, the secondary product's
 * total.
 */
#include "OrderItem.h"

#include "ContextJson.h"

Decimal OrderItem::getTotalPrice() const {
    Decimal total = primary.getTotalPrice() + ModifierItem::getTotalPrice(modifiers);
    if (secondary)
        total += secondary->getTotalPrice();
    return total;
}

OrderItem OrderItem::read(const JsonValue& object) {
    OrderItem model;
    // Keys not matched below are ignored and missing keys keep their defaults, so secondary stays
    // absent unless the key is present.
    object.forEachField([&model](std::string_view key, const JsonValue& value) {
        if (key == "itemType")
            model.itemType = ContextJson::integer(value);
        else if (key == "primary")
            model.primary = ContextJson::record<ProductItem>(value);
        else if (key == "secondary")
            model.secondary = ContextJson::optionalRecord<ProductItem>(value);
        else if (key == "modifiers")
            model.modifiers = ContextJson::records<ModifierItem>(value);
    });
    return model;
}

// Secondary is written only when present, so reading this output back leaves it absent again.
Json OrderItem::toJson() const {
    Json json = Json::object();
    json["itemType"] = itemType;
    json["primary"] = primary.toJson();
    if (secondary)
        json["secondary"] = secondary->toJson();
    json["modifiers"] = ContextJson::toJson(modifiers);
    return json;
}
