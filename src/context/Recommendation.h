#pragma once

#include "Decimal.h"
#include "JsonReader.h"

#include <QStringList>

class JsonValue;

// A dish recommended to the guest.
class Recommendation : public JsonSerializableModel {
public:
    QString name;
    QStringList tags;
    QString imageUrl;
    Decimal price;
    // Portion size, in `weightType` units.
    Decimal weight;
    QString weightType;

    static Recommendation read(const JsonValue& object);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("Recommendation"); }
};
