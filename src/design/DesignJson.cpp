/*
 * The read and toValue overloads that design records use for each field type. The optional text
 * and number overloads and the plain text and list overloads assign nullopt or empty when the key
 * is absent; the others leave the field as it was. Type violations go through JsonReader::fail
 * with the expected kind and the key path.
 */
#include "DesignJson.h"

#include "ToolsMapper.h"

#include <stdexcept>

namespace DesignJson {

std::optional<double> number(const JsonReader& reader, const char* key) {
    // An absent key gives nullopt without calling the mapper.
    return reader.has(key) ? ToolsMapper::asDoubleNullable(reader.raw(key)) : std::nullopt;
}

QString colorText(const QColor& color) {
    // rgba() is ordered alpha, red, green, blue; padding to eight lowercase hex digits makes
    // opaque red "#ffff0000".
    return QStringLiteral("#%1").arg(color.rgba(), 8, 16, QLatin1Char('0'));
}

std::optional<bool> tolerantBool(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number()) {
        const double number = value.get<double>();
        // Only 1 and 0 count; 0.5 or 2 give nullopt.
        return number == 1 ? std::optional(true) : number == 0 ? std::optional(false) : std::nullopt;
    }
    if (!value.is_string())
        return std::nullopt;
    // Lower-cased first, so "YES" gives true; an unlisted text gives nullopt.
    const QString text = QString::fromStdString(value.get<std::string>()).toLower();
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"),
                                 QStringLiteral("on")};
    static const QStringList no{QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"),
                                QStringLiteral("off")};
    if (yes.contains(text))
        return true;
    if (no.contains(text))
        return false;
    return std::nullopt;
}

void read(const JsonReader& reader, const char* key, std::optional<QString>& field) {
    // An absent key resets the field to nullopt.
    field = reader.optionalString(key);
}

void read(const JsonReader& reader, const char* key, QString& field) {
    field = reader.optionalString(key).value_or(QString());
}

void read(const JsonReader& reader, const char* key, std::optional<Json>& field) {
    // Any JSON type is stored, null included.
    if (reader.has(key))
        field = reader.raw(key);
}

void read(const JsonReader& reader, const char* key, std::optional<QColor>& field) {
    const auto text = reader.optionalString(key);
    if (!text)
        return;
    // asColor's invalid_argument becomes a decode failure naming the key.
    try {
        field = ToolsMapper::asColor(*text);
    } catch (const std::invalid_argument&) {
        reader.fail(key, "a hexadecimal colour");
    }
}

void read(const JsonReader& reader, const char* key, std::optional<double>& field) {
    // Resets to nullopt when the key is absent.
    field = number(reader, key);
}

void read(const JsonReader& reader, const char* key, std::optional<TextStyle>& field) {
    if (reader.has(key))
        field = TextStyle::fromJson(reader.raw(key), reader.pathOf(key));
}

void read(const JsonReader& reader, const char* key, std::optional<ColorTheme>& field) {
    const Json* value = reader.has(key) ? &reader.raw(key) : nullptr;
    // Any other value, text or not, leaves the field unchanged and raises no error.
    if (value && *value == "light")
        field = ColorTheme::light;
    else if (value && *value == "dark")
        field = ColorTheme::dark;
}

void read(const JsonReader& reader, const char* key, std::optional<QStringList>& field) {
    if (!reader.has(key))
        return;
    const Json& items = reader.array(key);
    // Any earlier list is replaced; an item that is not text fails with a path such as "...[2]".
    field.emplace();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is_string())
            JsonReader::fail(reader.pathOf(key) + QStringLiteral("[%1]").arg(i), "a text", &items[i]);
        field->push_back(QString::fromStdString(items[i].get<std::string>()));
    }
}

void read(const JsonReader& reader, const char* key, QStringList& field) {
    std::optional<QStringList> items;
    // An absent key yields an empty list.
    read(reader, key, items);
    field = items.value_or(QStringList());
}

void read(const JsonReader& reader, const char* key, std::optional<NamedValues<QStringList>>& field) {
    const auto object = reader.optionalObject(key);
    if (!object)
        return;
    field.emplace();
    // The object itself becomes the reader for each member, so failure paths include the member's
    // name.
    for (const auto& [name, value] : object->json().items()) {
        std::optional<QStringList> texts;
        read(*object, name.c_str(), texts);
        if (!texts)
            object->fail(name.c_str(), "a list of texts");
        // Pairs are appended in the order items() yields them.
        field->emplace_back(QString::fromStdString(name), *texts);
    }
}

Json toValue(const QString& value) {
    return value.toStdString();
}
Json toValue(const Json& value) {
    return value;
}
Json toValue(const QColor& value) {
    return colorText(value).toStdString();
}
Json toValue(double value) {
    return value;
}
Json toValue(const TextStyle& value) {
    return value.toJson();
}
Json toValue(ColorTheme value) {
    // Anything other than dark is written as "light".
    return value == ColorTheme::dark ? "dark" : "light";
}

Json toValue(const QStringList& value) {
    // An empty list is written as [] rather than left out.
    Json json = Json::array();
    for (const QString& item : value)
        json.push_back(item.toStdString());
    return json;
}

} // namespace DesignJson
