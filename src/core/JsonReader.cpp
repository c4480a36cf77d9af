/*
 * Strict reading of JSON built on nlohmann's ordered_json. parse builds a tree through a SAX
 * builder that throws once nesting passes maxDepth. A JsonReader wraps one object with its key
 * path. Each getter looks a key up, treats null as absent, checks the type, and throws a
 * JsonDecodeError that names the path and shows a short print of what was found. describe produces
 * that print, and it stops writing once a byte limit is reached.
 */
#include "JsonReader.h"

#include <cmath>
#include <limits>

namespace {
// The library's tree builder, refusing nesting deeper than JsonReader::maxDepth as it goes.
class BoundedTreeBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    using Base::Base;

    // Overrides the builder's container events so that each opening and closing also moves the
    // depth count.
    bool start_object(std::size_t size) { return deeper() && Base::start_object(size); }
    bool start_array(std::size_t size) { return deeper() && Base::start_array(size); }
    bool end_object() { return shallower() && Base::end_object(); }
    bool end_array() { return shallower() && Base::end_array(); }

private:
    // Throws rather than returning false, so the JsonDecodeError leaves sax_parse untouched by
    // parse's catch of the library's exceptions; with maxDepth 64, the 65th nested opening is
    // refused.
    bool deeper() {
        if (++m_depth > JsonReader::maxDepth)
            throw JsonDecodeError(
                QStringLiteral("refused: nested deeper than %1 levels").arg(JsonReader::maxDepth));
        return true;
    }
    bool shallower() {
        --m_depth;
        return true;
    }
    int m_depth = 0;
};

// The compact text of `json` into `out` until it holds `limit` bytes.
void describeInto(const Json& json, std::string& out, std::size_t limit) {
    // Checked before each entry, so printing stops early in a huge container; the last value
    // written may run past `limit`, which describe trims.
    const auto full = [&] { return out.size() >= limit; };
    if (json.is_object()) {
        out += '{';
        bool first = true;
        // std::exchange returns the old flag, so only entries after the first get a leading comma.
        for (auto it = json.begin(); it != json.end() && !full(); ++it) {
            if (!std::exchange(first, false))
                out += ',';
            out += JsonReader::dump(Json(it.key()));
            out += ':';
            describeInto(it.value(), out, limit);
        }
        out += '}';
    } else if (json.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < json.size() && !full(); ++i) {
            if (i)
                out += ',';
            describeInto(json[i], out, limit);
        }
        out += ']';
    } else if (json.is_string() && json.get_ref<const std::string&>().size() > limit) {
        out += JsonReader::dump(Json(json.get_ref<const std::string&>().substr(0, limit)));
    } else {
        out += JsonReader::dump(json);
    }
}

QString describeFound(const Json* found) {
    return found ? JsonReader::describe(*found) : QStringLiteral("nothing");
}
} // namespace

QString JsonReader::describe(const Json& json, int limit) {
    std::string text;
    // Collecting limit × 4 bytes guarantees at least `limit` characters even when every character
    // is four bytes of UTF-8.
    describeInto(json, text, std::size_t(limit) * 4); // four bytes for a character at most
    QString printed = QString::fromUtf8(text);
    // Example: limit 80 and 100 printed characters give the first 77 plus "...", 80 in all.
    if (printed.size() > limit)
        printed = printed.left(limit - 3) + QStringLiteral("...");
    return printed;
}

// Keeps a reference to `json`, so the tree must outlive this reader and every reader derived from
// it.
JsonReader::JsonReader(const Json& json, QString path)
    : m_json(json)
    , m_path(std::move(path)) {
    if (!m_json.is_object())
        fail(m_path.isEmpty() ? QStringLiteral("(top level)") : m_path, "an object", &m_json);
}

Json JsonReader::parse(std::string_view text) {
    Json json;
    BoundedTreeBuilder builder(json);
    try {
        Json::sax_parse(text, &builder);
        return json;
    } catch (const nlohmann::json::exception& error) {
        // Not only syntax: a number beyond a double's range ("1e400") is the library's out_of_range.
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
                          QStringLiteral(", got ") + describeFound(found));
}

void JsonReader::fail(const char* key, const char* expected) const {
    fail(pathOf(key), expected, present(key));
}

bool JsonReader::has(const char* key) const {
    return present(key) != nullptr;
}

const Json* JsonReader::present(const char* key) const {
    auto it = m_json.find(key);
    // A present null is treated like a missing key: optional getters return nullopt and required
    // ones fail with "got nothing".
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
        // Unsigned values above the signed maximum have no qint64 form and are refused.
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value.is_number_float()) {
        // Cut toward zero: 3.7 gives 3 and -2.5 gives -2; the 9.2e18 bound stays below 2^63, so
        // the cast cannot overflow.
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
    // Only absence or null yields nullopt; a present value of the wrong type still throws through
    // string.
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
    // The child's path extends this one, such as "order" plus "items" giving "order.items".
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
