/*
 * Renders decoded JSON for log lines by recursion: strings appear without quotes, objects as
 * "{key: value, …}", arrays as "[a, b]", and numbers, booleans and null through JsonReader::dump.
 * For example {"a":[1,"x"]} prints as "{a: [1, x]}".
 */
#include "PrintedForm.h"

#include "JsonReader.h"

#include <QStringList>

QString PrintedForm::of(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_object()) {
        QStringList entries;
        for (const auto& [key, item] : value.items())
            entries.push_back(QString::fromStdString(key) + QStringLiteral(": ") + of(item));
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (value.is_array()) {
        QStringList items;
        for (const Json& item : value)
            items.push_back(of(item));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return QString::fromStdString(JsonReader::dump(value));
}
