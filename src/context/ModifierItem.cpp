#include "ModifierItem.h"

#include "ContextJson.h"

Decimal ModifierItem::getTotalPrice(const QList<ModifierItem>& modifiers) {
    Decimal total;
    for (const ModifierItem& modifier : modifiers)
        total += modifier.cost;
    return total;
}

ModifierItem ModifierItem::fromJson(const JsonReader& reader) {
    ModifierItem model;
    model.name = ContextJson::text(reader, "name");
    model.quantity = ContextJson::decimal(reader, "quantity");
    model.price = ContextJson::decimal(reader, "price");
    model.cost = ContextJson::decimal(reader, "cost");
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
