#pragma once

#include "Client.h"
#include "Loyalty.h"
#include "OrderItem.h"

class JsonValue;

// The order open on the till.
class Order : public JsonSerializableModel {
public:
    // Order lines in display order.
    QList<OrderItem> orderItems;
    QString id;
    // Shown in the order title.
    std::optional<QString> number;
    // Always present after reading, with all defaults when the key is missing.
    Loyalty loyalty;
    // Absent for an anonymous guest.
    std::optional<Client> client;
    Decimal discountAmount;
    QString status;

    // Paid: the till has closed the order.
    bool isPayed() const { return status == QLatin1String("Closed"); }
    // The exact sum of every line with its modifiers; the rounding rule is applied by the caller.
    Decimal getTotalPrice() const;

    static Order read(const JsonValue& object);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("Order"); }
};
