/*
 * Reads and writes the state the till publishes for the guest screen. read walks the object's
 * fields once and hands each known key to a ContextJson reader; keys it does not list are skipped,
 * and absent keys keep the member defaults. parse and fromJson both end in ContextJson::read,
 * which builds a JsonText and calls read on its root, so every entry point decodes the same way.
 * toJson writes the optional members only when they are set, while roundingRule and
 * greetingPromoImages are always written.
 */
#include "AppContext.h"

#include "ContextJson.h"

namespace {
// Missing or null reads as "Down".
RoundingRule readRoundingRule(const JsonValue& value) {
    // Null takes the same default as a missing key, matching the member initializer.
    if (value.isNull())
        return RoundingRule::down;
    const auto known = roundingRuleFromWire(value.text());
    // A name that roundingRuleFromWire does not know is reported through fail, naming the three
    // accepted wire names.
    if (!known)
        value.fail(R"("None", "Down" or "Up")");
    return *known;
}
} // namespace

AppContext AppContext::read(const JsonValue& object) {
    AppContext model;
    // A key not listed below falls through every branch and is ignored.
    object.forEachField([&model](std::string_view key, const JsonValue& value) {
        if (key == "terminalId")
            model.terminalId = ContextJson::optionalText(value);
        else if (key == "greetingText")
            model.greetingText = ContextJson::optionalText(value);
        else if (key == "greetingLogoImage")
            model.greetingLogoImage = ContextJson::optionalText(value);
        else if (key == "roundingRule")
            model.roundingRule = readRoundingRule(value);
        else if (key == "greetingPromoImages")
            model.greetingPromoImages = ContextJson::texts(value);
        else if (key == "currentIikoScreen")
            model.currentIikoScreen = ContextJson::optionalText(value);
        else if (key == "orderOpened")
            model.orderOpened = ContextJson::optionalBoolean(value);
        else if (key == "order")
            model.order = ContextJson::optionalRecord<Order>(value);
    });
    return model;
}

AppContext AppContext::fromJson(const JsonReader& reader) {
    return ContextJson::read<AppContext>(reader);
}

AppContext AppContext::parse(std::string_view text) {
    return ContextJson::read<AppContext>(text);
}

Json AppContext::toJson() const {
    Json json = Json::object();
    if (terminalId)
        json["terminalId"] = ContextJson::toJson(*terminalId);
    if (greetingText)
        json["greetingText"] = ContextJson::toJson(*greetingText);
    if (greetingLogoImage)
        json["greetingLogoImage"] = ContextJson::toJson(*greetingLogoImage);
    // Written even when it holds the default, so a written context always carries an explicit
    // rule.
    json["roundingRule"] = ContextJson::toJson(roundingRuleToWire(roundingRule));
    json["greetingPromoImages"] = ContextJson::toJson(greetingPromoImages);
    if (currentIikoScreen)
        json["currentIikoScreen"] = ContextJson::toJson(*currentIikoScreen);
    // An engaged optional is written even when it holds false; only an unset value leaves the key
    // out.
    if (orderOpened)
        json["orderOpened"] = *orderOpened;
    if (order)
        json["order"] = order->toJson();
    return json;
}
