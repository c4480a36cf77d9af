/*
 * Replaces secret values with "***" before logging. JSON is walked recursively through objects and
 * arrays, and headers are copied entry by entry.
 */
#include "SecretMask.h"

#include <QStringList>

bool SecretMask::isSecretKey(const QString& key) {
    // Key matching is exact and case-sensitive, unlike the header check below.
    static const QStringList keys{QStringLiteral("password"), QStringLiteral("access_token"),
                                  QStringLiteral("refresh_token"), QStringLiteral("settings_pin")};
    return keys.contains(key);
}

bool SecretMask::isSecretHeader(const QByteArray& name) {
    return name.compare(QByteArrayLiteral("Authorization"), Qt::CaseInsensitive) == 0;
}

Json SecretMask::json(Json value) {
    if (value.is_object()) {
        for (auto& [key, item] : value.items()) {
            // A null secret stays null, and a non-null one of any type, even an object, becomes
            // the text "***"; {"password":"x","a":[{"refresh_token":null}]} yields
            // {"password":"***","a":[{"refresh_token":null}]}.
            if (isSecretKey(QString::fromStdString(key)) && !item.is_null())
                item = mask.toStdString();
            else
                item = json(std::move(item));
        }
    } else if (value.is_array()) {
        for (Json& item : value)
            item = json(std::move(item));
    }
    return value;
}

HttpHeaders SecretMask::headers(HttpHeaders headers) {
    HttpHeaders masked;
    for (const auto& [name, value] : headers.entries())
        masked.add(name, isSecretHeader(name) ? mask.toUtf8() : value);
    return masked;
}
