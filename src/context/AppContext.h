#pragma once

#include "Order.h"
#include "RoundingRule.h"

class JsonValue;

// The whole state the till publishes for the guest screen. Immutable once read; replaced as a whole.
class AppContext : public JsonSerializableModel {
public:
    // The till that published it; compared with the paired terminal.
    std::optional<QString> terminalId;
    std::optional<QString> greetingText;
    std::optional<QString> greetingLogoImage;
    RoundingRule roundingRule = RoundingRule::down;
    // Promo images of the idle screen.
    QStringList greetingPromoImages;
    // The screen open on the till.
    std::optional<QString> currentIikoScreen;
    std::optional<bool> orderOpened;
    std::optional<Order> order;

    // The till shows its payment screen.
    bool isPaymentScreen() const { return currentIikoScreen == QLatin1String("OrderPayScreen"); }

    // Throws JsonDecodeError naming the key path of the first value of a wrong kind.
    static AppContext read(const JsonValue& object);
    // The same from JSON text; text that is not JSON also fails with JsonDecodeError.
    static AppContext parse(std::string_view text);
    // The same from a tree (through its text), its path leading every error's.
    static AppContext fromJson(const JsonReader& reader);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("AppContext"); }
};
