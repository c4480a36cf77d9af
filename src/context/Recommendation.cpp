/*
 * Carries a recommended dish to and from JSON.
 */
#include "Recommendation.h"

#include "ContextJson.h"

Recommendation Recommendation::read(const JsonValue& object) {
    Recommendation model;
    object.forEachField([&model](std::string_view key, const JsonValue& value) {
        // Keys that readCard takes end here; price, weight and weightType are read below, and any
        // other key is ignored.
        if (ContextJson::readCard(model, key, value))
            return;
        if (key == "price")
            model.price = ContextJson::decimal(value);
        else if (key == "weight")
            model.weight = ContextJson::decimal(value);
        else if (key == "weightType")
            model.weightType = ContextJson::text(value);
    });
    return model;
}

// All six fields are written every time, empty or not.
Json Recommendation::toJson() const {
    Json json = Json::object();
    json["name"] = ContextJson::toJson(name);
    json["tags"] = ContextJson::toJson(tags);
    json["imageUrl"] = ContextJson::toJson(imageUrl);
    json["price"] = ContextJson::toJson(price);
    json["weight"] = ContextJson::toJson(weight);
    json["weightType"] = ContextJson::toJson(weightType);
    return json;
}
