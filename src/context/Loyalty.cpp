/*
 * Reads and writes the loyalty block of an order. The recommendation and promotion lists go
 * through ContextJson::records, which reads each element with that type's read. Texts, point
 * counts and flags use the matching ContextJson reader, so null or missing gives an empty text, 0
 * or false. toJson writes every key, so a read followed by a write turns null or missing keys into
 * explicit empty, zero or false values.
 */
#include "Loyalty.h"

#include "ContextJson.h"

Loyalty Loyalty::read(const JsonValue& object) {
    Loyalty model;
    object.forEachField([&model](std::string_view key, const JsonValue& value) {
        // Keys not listed are ignored and keep the member defaults.
        if (key == "recommendations")
            model.recommendations = ContextJson::records<Recommendation>(value);
        else if (key == "promotions")
            model.promotions = ContextJson::records<Promotion>(value);
        else if (key == "anonymousGreetingText")
            model.anonymousGreetingText = ContextJson::text(value);
        else if (key == "anonymousLoyaltyText")
            model.anonymousLoyaltyText = ContextJson::text(value);
        else if (key == "anonymousQrData")
            model.anonymousQrData = ContextJson::text(value);
        else if (key == "clientGreetingMessage")
            model.clientGreetingMessage = ContextJson::text(value);
        else if (key == "clientPointsTotal")
            model.clientPointsTotal = ContextJson::integer(value);
        else if (key == "clientPointsAvailable")
            model.clientPointsAvailable = ContextJson::integer(value);
        else if (key == "orderPointsSpent")
            model.orderPointsSpent = ContextJson::number(value);
        else if (key == "orderPointsEarned")
            model.orderPointsEarned = ContextJson::integer(value);
        else if (key == "promotionsApplied")
            model.promotionsApplied = ContextJson::integer(value);
        else if (key == "bonusEarnEnabled")
            model.bonusEarnEnabled = ContextJson::boolean(value);
        else if (key == "loyaltyEnabled")
            model.loyaltyEnabled = ContextJson::boolean(value);
    });
    return model;
}

Json Loyalty::toJson() const {
    Json json = Json::object();
    // Lists are written as arrays even when empty.
    json["recommendations"] = ContextJson::toJson(recommendations);
    json["promotions"] = ContextJson::toJson(promotions);
    json["anonymousGreetingText"] = ContextJson::toJson(anonymousGreetingText);
    json["anonymousLoyaltyText"] = ContextJson::toJson(anonymousLoyaltyText);
    json["anonymousQrData"] = ContextJson::toJson(anonymousQrData);
    json["clientGreetingMessage"] = ContextJson::toJson(clientGreetingMessage);
    // Whole counts and flags are written as JSON numbers and booleans, never as text.
    json["clientPointsTotal"] = clientPointsTotal;
    json["clientPointsAvailable"] = clientPointsAvailable;
    json["orderPointsSpent"] = orderPointsSpent;
    json["orderPointsEarned"] = orderPointsEarned;
    json["promotionsApplied"] = promotionsApplied;
    json["bonusEarnEnabled"] = bonusEarnEnabled;
    json["loyaltyEnabled"] = loyaltyEnabled;
    return json;
}
