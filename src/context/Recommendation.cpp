#include "Recommendation.h"

#include "ContextJson.h"

Recommendation Recommendation::fromJson(const JsonReader& reader) {
    Recommendation model;
    model.name = ContextJson::text(reader, "name");
    model.tags = ContextJson::texts(reader, "tags");
    model.imageUrl = ContextJson::text(reader, "imageUrl");
    model.price = ContextJson::decimal(reader, "price");
    model.weight = ContextJson::decimal(reader, "weight");
    model.weightType = ContextJson::text(reader, "weightType");
    return model;
}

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
