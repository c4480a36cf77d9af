#pragma once

#include "JsonReader.h"
#include "TextItem.h"

#include <QStringList>

class JsonValue;

// A promotion applied to or offered with the order.
class Promotion : public JsonSerializableModel {
public:
    // Text with inline markup: line-break escapes, hidden parts, a promo code and colour tags.
    QString name;
    // Labels on the promotion card.
    QStringList tags;
    // Background picture.
    QString imageUrl;

    // The name as styled runs, cut to its first `maxLines` lines when that is above 0.
    QList<TextItem> getNameTextItems(int maxLines) const;

    static Promotion read(const JsonValue& object);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("Promotion"); }
};
