#include "Order.h"

#include "ContextJson.h"

Decimal Order::getTotalPrice() const {
    Decimal total;
    for (const OrderItem& item : orderItems)
        total += item.getTotalPrice();
    return total;
}

Order Order::fromJson(const JsonReader& reader) {
    Order model;
    model.orderItems = ContextJson::records<OrderItem>(reader, "orderItems");
    model.id = ContextJson::text(reader, "id");
    model.number = reader.optionalString("number");
    if (auto loyalty = reader.optionalObject("loyalty"))
        model.loyalty = Loyalty::fromJson(*loyalty);
    if (auto client = reader.optionalObject("client"))
        model.client = Client::fromJson(*client);
    model.discountAmount = ContextJson::decimal(reader, "discountAmount");
    model.status = ContextJson::text(reader, "status");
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
    json["discountAmount"] = ContextJson::toJson(discountAmount);
    json["status"] = ContextJson::toJson(status);
    return json;
}
