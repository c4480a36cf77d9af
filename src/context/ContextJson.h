#pragma once

#include "Decimal.h"
#include "JsonText.h"

#include <QList>
#include <QStringList>

// Reading and writing the value kinds of the app context. Every key is optional: null gives the
// kind's default (as a missing key does), a value of another kind fails the whole read with its
// key path.
namespace ContextJson {

QString text(const JsonValue& value);
std::optional<QString> optionalText(const JsonValue& value);
qint64 integer(const JsonValue& value);
bool boolean(const JsonValue& value);
std::optional<bool> optionalBoolean(const JsonValue& value);
double number(const JsonValue& value);
Decimal decimal(const JsonValue& value);
QStringList texts(const JsonValue& value);

// A nested record: its defaults when null.
template <typename T>
T record(const JsonValue& value) {
    return value.isNull() ? T() : T::read(value);
}
template <typename T>
std::optional<T> optionalRecord(const JsonValue& value) {
    return value.isNull() ? std::nullopt : std::optional<T>(T::read(value));
}
template <typename T>
QList<T> records(const JsonValue& value) {
    QList<T> list;
    if (!value.isNull())
        value.forEachElement([&list](const JsonValue& item) { list.append(T::read(item)); });
    return list;
}

// The fields a product and a modifier share ("name", "quantity", "price", "cost"); false for
// another key.
template <typename T>
bool readPriced(T& model, std::string_view key, const JsonValue& value) {
    if (key == "name")
        model.name = text(value);
    else if (key == "quantity")
        model.quantity = decimal(value);
    else if (key == "price")
        model.price = decimal(value);
    else if (key == "cost")
        model.cost = decimal(value);
    else
        return false;
    return true;
}
// The fields a promotion and a recommended dish share ("name", "tags", "imageUrl"); false for
// another key.
template <typename T>
bool readCard(T& model, std::string_view key, const JsonValue& value) {
    if (key == "name")
        model.name = text(value);
    else if (key == "tags")
        model.tags = texts(value);
    else if (key == "imageUrl")
        model.imageUrl = text(value);
    else
        return false;
    return true;
}

// A record from JSON text; `path` names the text's top in error messages.
template <typename T>
T read(std::string_view text, const QString& path = QString()) {
    const JsonText json(text, path);
    return T::read(json.root());
}
// A record from a tree, through its text: every reading of a context takes the same way.
template <typename T>
T read(const JsonReader& reader) {
    return read<T>(JsonReader::dump(reader.json()), reader.path());
}

inline Json toJson(const QString& text) {
    return text.toStdString();
}
Json toJson(const QStringList& texts);
Json toJson(const Decimal& value);

template <typename T>
Json toJson(const QList<T>& list) {
    Json array = Json::array();
    for (const T& item : list)
        array.push_back(item.toJson());
    return array;
}

} // namespace ContextJson
