#include "JsonText.h"

#include <cmath>
#include <limits>

namespace {
using simdjson::dom::element_type;

// A parser keeps the room of the largest text it has read; after an unusually large one it is
// replaced, so that a single large message does not hold that memory for good.
constexpr std::size_t keptCapacity = 1024 * 1024;

simdjson::dom::parser& threadParser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

template <typename T>
T get(simdjson::dom::element element) {
    return element.get<T>().value_unsafe(); // the caller has checked the type
}

// The library counts no level for an empty innermost container, so that its own bound (one above
// ours) lets one level too many through there: the containers are counted again, as JsonReader
// counts them. The library's bound keeps this recursion short.
bool withinDepth(simdjson::dom::element element, int level) {
    switch (element.type()) {
    case element_type::OBJECT:
        if (level > JsonReader::maxDepth)
            return false;
        for (const simdjson::dom::key_value_pair field : get<simdjson::dom::object>(element))
            if (!withinDepth(field.value, level + 1))
                return false;
        return true;
    case element_type::ARRAY:
        if (level > JsonReader::maxDepth)
            return false;
        for (const simdjson::dom::element item : get<simdjson::dom::array>(element))
            if (!withinDepth(item, level + 1))
                return false;
        return true;
    default:
        return true;
    }
}

// At most `budget` values of `element` as a tree, texts cut to `textLimit` bytes.
Json treeOf(simdjson::dom::element element, std::size_t& budget, std::size_t textLimit) {
    if (budget == 0)
        return nullptr;
    --budget;
    switch (element.type()) {
    case element_type::OBJECT: {
        Json object = Json::object();
        for (const simdjson::dom::key_value_pair field : get<simdjson::dom::object>(element)) {
            if (budget == 0)
                break;
            object[std::string(field.key)] = treeOf(field.value, budget, textLimit);
        }
        return object;
    }
    case element_type::ARRAY: {
        Json array = Json::array();
        for (const simdjson::dom::element item : get<simdjson::dom::array>(element)) {
            if (budget == 0)
                break;
            array.push_back(treeOf(item, budget, textLimit));
        }
        return array;
    }
    case element_type::STRING:
        return std::string(get<std::string_view>(element).substr(0, textLimit));
    case element_type::INT64:
        return get<std::int64_t>(element);
    case element_type::UINT64:
        return get<std::uint64_t>(element);
    case element_type::DOUBLE:
        return get<double>(element);
    case element_type::BOOL:
        return get<bool>(element);
    case element_type::NULL_VALUE:
        break;
    }
    return nullptr;
}
} // namespace

JsonText::JsonText(std::string_view text, const QString& path)
    : m_path(path.toUtf8())
    , m_root({}, nullptr, std::string_view(m_path.constData(), std::size_t(m_path.size()))) {
    simdjson::dom::parser& parser = threadParser();
    if (parser.capacity() == 0 && parser.allocate(64 * 1024, JsonReader::maxDepth + 1))
        throw JsonDecodeError(QStringLiteral("not JSON: no memory for the reader"));
    const simdjson::error_code error = parser.parse(text.data(), text.size()).get(m_root.m_element);
    if (error == simdjson::DEPTH_ERROR || (!error && !withinDepth(m_root.m_element, 1)))
        throw JsonDecodeError(
            QStringLiteral("refused: nested deeper than %1 levels").arg(JsonReader::maxDepth));
    if (error)
        throw JsonDecodeError(QStringLiteral("not JSON: ") +
                              QString::fromUtf8(simdjson::error_message(error)));
}

JsonText::~JsonText() {
    simdjson::dom::parser& parser = threadParser();
    if (parser.capacity() > keptCapacity)
        parser = simdjson::dom::parser();
}

std::string_view JsonValue::textView() const {
    std::string_view text;
    if (m_element.get_string().get(text))
        fail("a text");
    return text;
}

QString JsonValue::text() const {
    const std::string_view view = textView();
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

bool JsonValue::boolean() const {
    bool value = false;
    if (m_element.get_bool().get(value))
        fail("true or false");
    return value;
}

qint64 JsonValue::integer() const {
    switch (m_element.type()) {
    case element_type::INT64:
        return get<std::int64_t>(m_element);
    case element_type::DOUBLE: {
        const double number = std::trunc(get<double>(m_element));
        if (std::isfinite(number) && std::fabs(number) < 9.2e18)
            return qint64(number);
        break;
    }
    default:
        break; // including the unsigned numbers beyond the signed range
    }
    fail("a whole number");
}

double JsonValue::number() const {
    double value = 0;
    if (m_element.get_double().get(value))
        fail("a number");
    return value;
}

std::optional<JsonValue> JsonValue::find(std::string_view key) const {
    std::optional<JsonValue> found;
    if (m_element.is_object())
        for (const simdjson::dom::key_value_pair field : get<simdjson::dom::object>(m_element))
            if (field.key == key)
                found.emplace(JsonValue(field.value, this, field.key));
    return found;
}

JsonValue JsonValue::required(std::string_view key, const char* expected) const {
    std::optional<JsonValue> value = find(key);
    if (!value || value->isNull()) {
        const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
        const QString where = path();
        JsonReader::fail(where.isEmpty() ? name : where + QLatin1Char('.') + name, expected, nullptr);
    }
    return *value;
}

Json JsonValue::toJson() const {
    std::size_t unlimited = std::numeric_limits<std::size_t>::max();
    return treeOf(m_element, unlimited, std::string_view::npos);
}

QString JsonValue::path() const {
    QString path = m_parent ? m_parent->path() : QString();
    if (m_index >= 0)
        return path + QStringLiteral("[%1]").arg(m_index);
    if (m_key.empty())
        return path;
    return (path.isEmpty() ? path : path + QLatin1Char('.')) +
           QString::fromUtf8(m_key.data(), qsizetype(m_key.size()));
}

void JsonValue::fail(const char* expected) const {
    const QString where = path();
    // Printed from a bounded part of the value, enough for the characters JsonReader shows of it:
    // a failure costs no more than its message.
    constexpr std::size_t shown = 80;
    std::size_t budget = shown + 1;
    const Json found = treeOf(m_element, budget, shown * 4);
    JsonReader::fail(where.isEmpty() ? QStringLiteral("(top level)") : where, expected, &found);
}
