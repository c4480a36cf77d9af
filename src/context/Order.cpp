/*
 * Reads and writes an order and totals its lines. loyalty is always present and takes its defaults
 * when null or missing. number and client stay unset when null or missing, and toJson writes them
 * only when they are set.
 */
#include "Order.h"

#include "ContextJson.h"

Decimal Order::getTotalPrice() const {
    // Each line's own total is added; discountAmount is not taken off here.
    Decimal total;
    for (const OrderItem& item : orderItems)
        total += item.getTotalPrice();
    return total;
}

Order Order::read(const JsonValue& object) {
    Order model;
    object.forEachField([&model](std::string_view key, const JsonValue& value) {
        if (key == "orderItems")
            model.orderItems = ContextJson::records<OrderItem>(value);
        else if (key == "id")
            model.id = ContextJson::text(value);
        else if (key == "number")
            model.number = ContextJson::optionalText(value);
        else if (key == "loyalty")
            model.loyalty = ContextJson::record<Loyalty>(value);
        else if (key == "client")
            model.client = ContextJson::optionalRecord<Client>(value);
        else if (key == "discountAmount")
            model.discountAmount = ContextJson::decimal(value);
        else if (key == "status")
            model.status = ContextJson::text(value);
    });
    return model;
}

Json Order::toJson() const {
    Json json = Json::object();
    json["orderItems"] = ContextJson::toJson(orderItems);
    json["id"] = ContextJson::toJson(id);
    if (number)
        json["number"] = ContextJson::toJson(*number);
    json["loyalty"] = loyalty.toJson();
    if (client)
        json["client"] = client->toJson();
    // Written as the canonical decimal text, so "12.50" read from the wire comes back as "12.5".
    json["discountAmount"] = ContextJson::toJson(discountAmount);
    json["status"] = ContextJson::toJson(status);
    return json;
}
