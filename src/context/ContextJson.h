#pragma once

#include "Decimal.h"
#include "JsonReader.h"

#include <QList>
#include <QStringList>

// Reading and writing the value kinds of the app context. Every key is optional: missing and null
// give the kind's default, a value of another kind fails the whole read with its key path.
namespace ContextJson {

QString text(const JsonReader& reader, const char* key);
qint64 integer(const JsonReader& reader, const char* key);
bool boolean(const JsonReader& reader, const char* key);
double number(const JsonReader& reader, const char* key);
Decimal decimal(const JsonReader& reader, const char* key);
QStringList texts(const JsonReader& reader, const char* key);

template <typename T>
QList<T> records(const JsonReader& reader, const char* key) {
    QList<T> list;
    if (!reader.has(key))
        return list;
    const std::vector<JsonReader> items = reader.objects(key);
    list.reserve(qsizetype(items.size()));
    for (const JsonReader& item : items)
        list.append(T::fromJson(item));
    return list;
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
