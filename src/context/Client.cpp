#include "Client.h"

#include "ContextJson.h"

Client Client::fromJson(const JsonReader& reader) {
    Client model;
    model.name = ContextJson::text(reader, "name");
    model.surname = ContextJson::text(reader, "surname");
    model.phoneNumber = ContextJson::text(reader, "phoneNumber");
    model.cardNumber = ContextJson::text(reader, "cardNumber");
    model.imageUrl = ContextJson::text(reader, "imageUrl");
    return model;
}

Json Client::toJson() const {
    Json json = Json::object();
    json["name"] = ContextJson::toJson(name);
    json["surname"] = ContextJson::toJson(surname);
    json["phoneNumber"] = ContextJson::toJson(phoneNumber);
    json["cardNumber"] = ContextJson::toJson(cardNumber);
    json["imageUrl"] = ContextJson::toJson(imageUrl);
    return json;
}
