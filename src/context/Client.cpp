/*
 * Reads and writes the guest record. Every field is plain text, and null or missing reads as an
 * empty string. toJson writes all five keys back, so an empty field comes out as "" rather than
 * null or an absent key.
 */
#include "Client.h"

#include "ContextJson.h"

Client Client::read(const JsonValue& object) {
    Client model;
    // Keys not listed are skipped and leave that field empty.
    object.forEachField([&model](std::string_view key, const JsonValue& value) {
        if (key == "name")
            model.name = ContextJson::text(value);
        else if (key == "surname")
            model.surname = ContextJson::text(value);
        else if (key == "phoneNumber")
            model.phoneNumber = ContextJson::text(value);
        else if (key == "cardNumber")
            model.cardNumber = ContextJson::text(value);
        else if (key == "imageUrl")
            model.imageUrl = ContextJson::text(value);
    });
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
