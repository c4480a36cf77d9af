#include "AppContext.h"

#include "ContextJson.h"

AppContext AppContext::fromJson(const JsonReader& reader) {
    AppContext model;
    model.terminalId = reader.optionalString("terminalId");
    model.greetingText = reader.optionalString("greetingText");
    model.greetingLogoImage = reader.optionalString("greetingLogoImage");
    if (const auto rule = reader.optionalString("roundingRule")) {
        const auto known = roundingRuleFromWire(*rule);
        if (!known)
            reader.fail("roundingRule", "\"None\", \"Down\" or \"Up\"");
        model.roundingRule = *known;
    }
    model.greetingPromoImages = ContextJson::texts(reader, "greetingPromoImages");
    model.currentIikoScreen = reader.optionalString("currentIikoScreen");
    model.orderOpened = reader.optionalBoolean("orderOpened");
    if (auto order = reader.optionalObject("order"))
        model.order = Order::fromJson(*order);
    return model;
}

AppContext AppContext::parse(const std::string& text) {
    const Json json = JsonReader::parse(text);
    return fromJson(JsonReader(json));
}

Json AppContext::toJson() const {
    Json json = Json::object();
    if (terminalId)
        json["terminalId"] = ContextJson::toJson(*terminalId);
    if (greetingText)
        json["greetingText"] = ContextJson::toJson(*greetingText);
    if (greetingLogoImage)
        json["greetingLogoImage"] = ContextJson::toJson(*greetingLogoImage);
    json["roundingRule"] = ContextJson::toJson(roundingRuleToWire(roundingRule));
    json["greetingPromoImages"] = ContextJson::toJson(greetingPromoImages);
    if (currentIikoScreen)
        json["currentIikoScreen"] = ContextJson::toJson(*currentIikoScreen);
    if (orderOpened)
        json["orderOpened"] = *orderOpened;
    if (order)
        json["order"] = order->toJson();
    return json;
}
