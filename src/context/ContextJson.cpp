#include "ContextJson.h"

#include "DecimalConverter.h"

namespace ContextJson {

QString text(const JsonReader& reader, const char* key) {
    return reader.optionalString(key).value_or(QString());
}

qint64 integer(const JsonReader& reader, const char* key) {
    return reader.optionalInteger(key).value_or(0);
}

bool boolean(const JsonReader& reader, const char* key) {
    return reader.optionalBoolean(key).value_or(false);
}

double number(const JsonReader& reader, const char* key) {
    if (!reader.has(key))
        return 0.0;
    const Json& value = reader.raw(key);
    if (!value.is_number())
        reader.fail(key, "a number");
    return value.get<double>();
}

Decimal decimal(const JsonReader& reader, const char* key) {
    if (!reader.has(key))
        return {};
    try {
        return DecimalConverter::fromJson(reader.raw(key));
    } catch (const DecimalFormatError&) {
        reader.fail(key, "a decimal");
    }
}

QStringList texts(const JsonReader& reader, const char* key) {
    QStringList list;
    if (!reader.has(key))
        return list;
    const Json& items = reader.array(key);
    list.reserve(qsizetype(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is_string())
            JsonReader::fail(reader.pathOf(key) + QStringLiteral("[%1]").arg(i), "a text", &items[i]);
        list.append(QString::fromStdString(items[i].get_ref<const std::string&>()));
    }
    return list;
}

Json toJson(const QStringList& texts) {
    Json array = Json::array();
    for (const QString& text : texts)
        array.push_back(text.toStdString());
    return array;
}

Json toJson(const Decimal& value) {
    return DecimalConverter::toJson(value);
}

} // namespace ContextJson
