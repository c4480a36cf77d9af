#pragma once

#include "JsonSerializableModel.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

// A failed strict read: names the key path and what was found there,
// for example `order.orderItems[2].primary.price: expected a decimal, got "abc"`.
class JsonDecodeError : public std::runtime_error {
public:
    explicit JsonDecodeError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// Strict reading of one JSON object: required keys must be present and not null, values must have
// the stated type. A whole number read from a fractional JSON number is cut toward zero.
class JsonReader {
public:
    explicit JsonReader(const Json& json, QString path = QString());

    // Deeper nesting is refused while parsing: nothing legitimate comes close, and trees that deep
    // would exhaust the stack of every recursive walk over them (copies, printing).
    static constexpr int maxDepth = 64;
    static Json parse(std::string_view text);
    static Json parse(const std::string& text) { return parse(std::string_view(text)); }
    static Json parse(const QString& text) { return parse(text.toStdString()); }
    // Compact JSON text; malformed UTF-8 in strings is replaced rather than failing.
    static std::string dump(const Json& json);
    // At most about `limit` characters of the compact text, with "..." when cut; costs no more
    // than what it prints, however large the value.
    static QString describe(const Json& json, int limit = 80);

    const Json& json() const { return m_json; }
    const QString& path() const { return m_path; }
    bool has(const char* key) const;

    QString string(const char* key) const;
    std::optional<QString> optionalString(const char* key) const;
    qint64 integer(const char* key) const;
    std::optional<qint64> optionalInteger(const char* key) const;
    bool boolean(const char* key) const;
    std::optional<bool> optionalBoolean(const char* key) const;
    JsonReader object(const char* key) const;
    std::optional<JsonReader> optionalObject(const char* key) const;
    std::vector<JsonReader> objects(const char* key) const;
    // The value as it stands (any type); required keys only.
    const Json& raw(const char* key) const;
    const Json& array(const char* key) const;

    QString pathOf(const char* key) const;
    [[noreturn]] void fail(const char* key, const char* expected) const;
    [[noreturn]] static void fail(const QString& path, const char* expected, const Json* found);

    static std::optional<qint64> asInteger(const Json& value);

private:
    const Json* present(const char* key) const;
    const Json& required(const char* key, const char* expected) const;

    const Json& m_json;
    QString m_path;
};
