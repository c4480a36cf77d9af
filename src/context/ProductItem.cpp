#include "ProductItem.h"

#include "ContextJson.h"

bool ProductItem::isEmpty() const {
    return name.isEmpty() && modifiers.isEmpty() && (quantity == 0 || quantity == 1) && price == 0;
}

ProductItem ProductItem::fromJson(const JsonReader& reader) {
    ProductItem model;
    model.name = ContextJson::text(reader, "name");
    model.quantity = ContextJson::decimal(reader, "quantity");
    model.price = ContextJson::decimal(reader, "price");
    model.cost = ContextJson::decimal(reader, "cost");
    model.modifiers = ContextJson::records<ModifierItem>(reader, "modifiers");
    return model;
}

Json ProductItem::toJson() const {
    Json json = Json::object();
    json["name"] = ContextJson::toJson(name);
    json["quantity"] = ContextJson::toJson(quantity);
    json["price"] = ContextJson::toJson(price);
    json["cost"] = ContextJson::toJson(cost);
    json["modifiers"] = ContextJson::toJson(modifiers);
    return json;
}
