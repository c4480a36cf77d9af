/*
 * Reads, writes and tests for emptiness one product of an order line.
 */
#include "ProductItem.h"

#include "ContextJson.h"

bool ProductItem::isEmpty() const {
    // Cost is not checked, so a half with only a cost still counts as empty.
    return name.isEmpty() && modifiers.isEmpty() && (quantity == 0 || quantity == 1) && price == 0;
}

ProductItem ProductItem::read(const JsonValue& object) {
    ProductItem model;
    object.forEachField([&model](std::string_view key, const JsonValue& value) {
        // Keys that readPriced takes end there; of the other keys only modifiers is read.
        if (!ContextJson::readPriced(model, key, value) && key == "modifiers")
            model.modifiers = ContextJson::records<ModifierItem>(value);
    });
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
