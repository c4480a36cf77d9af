/*
 * Per-kind readers behind the context records. Each one maps JSON null to the kind's zero value or
 * to an empty optional, and otherwise defers to the JsonValue accessor, which reports a value of
 * another kind.
 */
#include "ContextJson.h"

#include "DecimalConverter.h"

namespace ContextJson {

QString text(const JsonValue& value) {
    return value.isNull() ? QString() : value.text();
}

std::optional<QString> optionalText(const JsonValue& value) {
    return value.isNull() ? std::nullopt : std::optional(value.text());
}

qint64 integer(const JsonValue& value) {
    return value.isNull() ? 0 : value.integer();
}

bool boolean(const JsonValue& value) {
    // Short-circuiting keeps boolean() from being called on null, so null gives false.
    return !value.isNull() && value.boolean();
}

std::optional<bool> optionalBoolean(const JsonValue& value) {
    return value.isNull() ? std::nullopt : std::optional(value.boolean());
}

double number(const JsonValue& value) {
    return value.isNull() ? 0.0 : value.number();
}

Decimal decimal(const JsonValue& value) {
    try {
        return DecimalConverter::fromJson(value);
    } catch (const DecimalFormatError&) {
        value.fail("a decimal");
    }
}

QStringList texts(const JsonValue& value) {
    QStringList list;
    if (!value.isNull())
        value.forEachElement([&list](const JsonValue& item) { list.append(item.text()); });
    return list;
}

Json toJson(const QStringList& texts) {
    // An empty list is written as [], never as null.
    Json array = Json::array();
    for (const QString& text : texts)
        array.push_back(text.toStdString());
    return array;
}

Json toJson(const Decimal& value) {
    return DecimalConverter::toJson(value);
}

} // namespace ContextJson
