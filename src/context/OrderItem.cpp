#include "OrderItem.h"

#include "ContextJson.h"

Decimal OrderItem::getTotalPrice() const {
    Decimal total = primary.getTotalPrice() + ModifierItem::getTotalPrice(modifiers);
    if (secondary)
        total += secondary->getTotalPrice();
    return total;
}

OrderItem OrderItem::fromJson(const JsonReader& reader) {
    OrderItem model;
    model.itemType = ContextJson::integer(reader, "itemType");
    if (auto primary = reader.optionalObject("primary"))
        model.primary = ProductItem::fromJson(*primary);
    if (auto secondary = reader.optionalObject("secondary"))
        model.secondary = ProductItem::fromJson(*secondary);
    model.modifiers = ContextJson::records<ModifierItem>(reader, "modifiers");
    return model;
}

Json OrderItem::toJson() const {
    Json json = Json::object();
    json["itemType"] = itemType;
    json["primary"] = primary.toJson();
    if (secondary)
        json["secondary"] = secondary->toJson();
    json["modifiers"] = ContextJson::toJson(modifiers);
    return json;
}
