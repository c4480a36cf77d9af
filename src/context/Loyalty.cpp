#include "Loyalty.h"

#include "ContextJson.h"

Loyalty Loyalty::fromJson(const JsonReader& reader) {
    Loyalty model;
    model.recommendations = ContextJson::records<Recommendation>(reader, "recommendations");
    model.promotions = ContextJson::records<Promotion>(reader, "promotions");
    model.anonymousGreetingText = ContextJson::text(reader, "anonymousGreetingText");
    model.anonymousLoyaltyText = ContextJson::text(reader, "anonymousLoyaltyText");
    model.anonymousQrData = ContextJson::text(reader, "anonymousQrData");
    model.clientGreetingMessage = ContextJson::text(reader, "clientGreetingMessage");
    model.clientPointsTotal = ContextJson::integer(reader, "clientPointsTotal");
    model.clientPointsAvailable = ContextJson::integer(reader, "clientPointsAvailable");
    model.orderPointsSpent = ContextJson::number(reader, "orderPointsSpent");
    model.orderPointsEarned = ContextJson::integer(reader, "orderPointsEarned");
    model.promotionsApplied = ContextJson::integer(reader, "promotionsApplied");
    model.bonusEarnEnabled = ContextJson::boolean(reader, "bonusEarnEnabled");
    model.loyaltyEnabled = ContextJson::boolean(reader, "loyaltyEnabled");
    return model;
}

Json Loyalty::toJson() const {
    Json json = Json::object();
    json["recommendations"] = ContextJson::toJson(recommendations);
    json["promotions"] = ContextJson::toJson(promotions);
    json["anonymousGreetingText"] = ContextJson::toJson(anonymousGreetingText);
    json["anonymousLoyaltyText"] = ContextJson::toJson(anonymousLoyaltyText);
    json["anonymousQrData"] = ContextJson::toJson(anonymousQrData);
    json["clientGreetingMessage"] = ContextJson::toJson(clientGreetingMessage);
    json["clientPointsTotal"] = clientPointsTotal;
    json["clientPointsAvailable"] = clientPointsAvailable;
    json["orderPointsSpent"] = orderPointsSpent;
    json["orderPointsEarned"] = orderPointsEarned;
    json["promotionsApplied"] = promotionsApplied;
    json["bonusEarnEnabled"] = bonusEarnEnabled;
    json["loyaltyEnabled"] = loyaltyEnabled;
    return json;
}
