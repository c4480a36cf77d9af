#pragma once

#include "JsonReader.h"
#include "TextStyle.h"

#include <QColor>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Values keyed by free names, in the order of the JSON object ("category_schedule", "onboarding").
template <typename T>
using NamedValues = std::vector<std::pair<QString, T>>;

// The colour theme of a design configuration.
enum class ColorTheme { light, dark };

// Readers and writers of the configuration value kinds. A missing key and an explicit null leave a
// field empty; type violations throw JsonDecodeError naming the key path. Writers omit empty fields;
// a field that is not optional is always written.
namespace DesignJson {

// A number, or a text holding one; anything that does not read as a number is null, never an error.
std::optional<double> number(const JsonReader& reader, const char* key);
// "#ff1e1e1e": "#" and eight lower-case hexadecimal digits, alpha first.
QString colorText(const QColor& color);
// true, false, 1, 0, or a text "true"/"1"/"yes"/"on" or "false"/"0"/"no"/"off" in any case; else null.
std::optional<bool> tolerantBool(const Json& value);

void read(const JsonReader& reader, const char* key, std::optional<QString>& field);
void read(const JsonReader& reader, const char* key, QString& field);
void read(const JsonReader& reader, const char* key, std::optional<Json>& field);
void read(const JsonReader& reader, const char* key, std::optional<QColor>& field);
void read(const JsonReader& reader, const char* key, std::optional<double>& field);
void read(const JsonReader& reader, const char* key, std::optional<TextStyle>& field);
void read(const JsonReader& reader, const char* key, std::optional<ColorTheme>& field);
void read(const JsonReader& reader, const char* key, std::optional<QStringList>& field);
void read(const JsonReader& reader, const char* key, QStringList& field);
void read(const JsonReader& reader, const char* key, std::optional<NamedValues<QStringList>>& field);

Json toValue(const QString& value);
Json toValue(const Json& value);
Json toValue(const QColor& value);
Json toValue(double value);
Json toValue(const TextStyle& value);
Json toValue(ColorTheme value);
Json toValue(const QStringList& value);

template <typename Record>
Json toValue(const Record& record) {
    return record.toJson();
}

template <typename T>
Json toValue(const std::vector<T>& items) {
    Json json = Json::array();
    for (const auto& item : items)
        json.push_back(toValue(item));
    return json;
}

template <typename T>
Json toValue(const NamedValues<T>& values) {
    Json json = Json::object();
    for (const auto& [name, value] : values)
        json[name.toStdString()] = toValue(value);
    return json;
}

template <typename Record>
void read(const JsonReader& reader, const char* key, std::optional<Record>& field) {
    if (const auto object = reader.optionalObject(key))
        field = Record::fromJson(*object);
}

template <typename Record>
void read(const JsonReader& reader, const char* key, Record& field) {
    if (const auto object = reader.optionalObject(key))
        field = Record::fromJson(*object);
}

template <typename Record>
void read(const JsonReader& reader, const char* key, std::optional<std::vector<Record>>& field) {
    if (!reader.has(key))
        return;
    field.emplace();
    for (const JsonReader& item : reader.objects(key))
        field->push_back(Record::fromJson(item));
}

template <typename Record>
void read(const JsonReader& reader, const char* key, std::vector<Record>& field) {
    std::optional<std::vector<Record>> items;
    read(reader, key, items);
    field = items.value_or(std::vector<Record>{});
}

template <typename Record>
void read(const JsonReader& reader, const char* key, std::optional<NamedValues<Record>>& field) {
    const auto object = reader.optionalObject(key);
    if (!object)
        return;
    field.emplace();
    for (const auto& [name, value] : object->json().items())
        field->emplace_back(QString::fromStdString(name),
                            Record::fromJson(JsonReader(value, object->pathOf(name.c_str()))));
}

template <typename T>
void write(Json& json, const char* key, const std::optional<T>& field) {
    if (field)
        json[key] = toValue(*field);
}

template <typename T>
void write(Json& json, const char* key, const T& field) {
    json[key] = toValue(field);
}

} // namespace DesignJson
