#pragma once

#include "JsonReader.h"

class JsonValue;

// The identified guest of an order.
class Client : public JsonSerializableModel {
public:
    QString name;
    QString surname;
    QString phoneNumber;
    QString cardNumber;
    // The guest's picture.
    QString imageUrl;

    static Client read(const JsonValue& object);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("Client"); }
};
