#pragma once

#include "HttpHeaders.h"
#include "JsonSerializableModel.h"

#include <QString>

// Masks the credentials that travel through the back-end calls before anything is logged or
// reported: the "Authorization" header, the token form's "password", the tokens of token answers,
// and the broker "password" and "settings_pin" of connect answers.
class SecretMask {
public:
    static inline const QString mask = QStringLiteral("***");

    static bool isSecretKey(const QString& key);
    static bool isSecretHeader(const QByteArray& name);
    // A copy with the value of every secret key replaced, at any depth.
    static Json json(Json value);
    static HttpHeaders headers(HttpHeaders headers);
};
