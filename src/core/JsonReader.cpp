#include "JsonReader.h"

#include <cmath>
#include <limits>

namespace {
QString describe(const Json* found) {
    if (!found)
        return QStringLiteral("nothing");
    QString text = QString::fromStdString(JsonReader::dump(*found));
    if (text.size() > 80)
        text = text.left(77) + QStringLiteral("...");
    return text;
}
} // namespace

JsonReader::JsonReader(const Json& json, QString path)
    : m_json(json)
    , m_path(std::move(path)) {
    if (!m_json.is_object())
        fail(m_path.isEmpty() ? QStringLiteral("(top level)") : m_path, "an object", &m_json);
}

Json JsonReader::parse(const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw JsonDecodeError(QStringLiteral("not JSON: ") + QString::fromUtf8(error.what()));
    }
}

std::string JsonReader::dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString JsonReader::pathOf(const char* key) const {
    const QString name = QString::fromUtf8(key);
    return m_path.isEmpty() ? name : m_path + QLatin1Char('.') + name;
}

void JsonReader::fail(const QString& path, const char* expected, const Json* found) {
    throw JsonDecodeError(path + QStringLiteral(": expected ") + QString::fromUtf8(expected) +
                          QStringLiteral(", got ") + describe(found));
}

void JsonReader::fail(const char* key, const char* expected) const {
    fail(pathOf(key), expected, present(key));
}

bool JsonReader::has(const char* key) const {
    return present(key) != nullptr;
}

const Json* JsonReader::present(const char* key) const {
    auto it = m_json.find(key);
    return it == m_json.end() || it->is_null() ? nullptr : &*it;
}

const Json& JsonReader::required(const char* key, const char* expected) const {
    const Json* value = present(key);
    if (!value)
        fail(pathOf(key), expected, nullptr);
    return *value;
}

std::optional<qint64> JsonReader::asInteger(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value.is_number_float()) {
        const double number = std::trunc(value.get<double>());
        if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
            return std::nullopt;
        return qint64(number);
    }
    return std::nullopt;
}

QString JsonReader::string(const char* key) const {
    const Json& value = required(key, "a text");
    if (!value.is_string())
        fail(pathOf(key), "a text", &value);
    return QString::fromStdString(value.get<std::string>());
}

std::optional<QString> JsonReader::optionalString(const char* key) const {
    return has(key) ? std::optional(string(key)) : std::nullopt;
}

qint64 JsonReader::integer(const char* key) const {
    const Json& value = required(key, "a whole number");
    const auto number = asInteger(value);
    if (!number)
        fail(pathOf(key), "a whole number", &value);
    return *number;
}

std::optional<qint64> JsonReader::optionalInteger(const char* key) const {
    return has(key) ? std::optional(integer(key)) : std::nullopt;
}

bool JsonReader::boolean(const char* key) const {
    const Json& value = required(key, "true or false");
    if (!value.is_boolean())
        fail(pathOf(key), "true or false", &value);
    return value.get<bool>();
}

std::optional<bool> JsonReader::optionalBoolean(const char* key) const {
    return has(key) ? std::optional(boolean(key)) : std::nullopt;
}

JsonReader JsonReader::object(const char* key) const {
    const Json& value = required(key, "an object");
    if (!value.is_object())
        fail(pathOf(key), "an object", &value);
    return JsonReader(value, pathOf(key));
}

std::optional<JsonReader> JsonReader::optionalObject(const char* key) const {
    return has(key) ? std::optional(object(key)) : std::nullopt;
}

const Json& JsonReader::raw(const char* key) const {
    return required(key, "a value");
}

const Json& JsonReader::array(const char* key) const {
    const Json& value = required(key, "an array");
    if (!value.is_array())
        fail(pathOf(key), "an array", &value);
    return value;
}

std::vector<JsonReader> JsonReader::objects(const char* key) const {
    const Json& items = array(key);
    std::vector<JsonReader> readers;
    readers.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        readers.emplace_back(items[i], pathOf(key) + QStringLiteral("[%1]").arg(i));
    return readers;
}
