/*
 * Builds the diagnostics tree of a payload from JSON, text and models, and writes its filtered
 * export text. Every put overload ends in putValue, JSON first going through parseValue, which
 * turns arrays and objects into list nodes recursively. putValue unwraps a top-level list into its
 * children and replaces an entry with the same key in place. toFilteredText walks the entries in
 * insertion order, asks each DebugItem which values pass the filter, then asks each value for its
 * own filtered text.
 */
#include "DebugPayload.h"

#include "JsonSerializableModel.h"

std::vector<DebugValuePtr> DebugItem::getFilteredValues(const QString& filter) const {
    // An empty filter, or a key holding the filter in any case, keeps every value without looking
    // at them.
    if (filter.isEmpty() || key.contains(filter, Qt::CaseInsensitive))
        return values;
    std::vector<DebugValuePtr> matching;
    for (const auto& value : values) {
        if (value->containsText(filter))
            matching.push_back(value);
    }
    return matching;
}

DebugValuePtr DebugPayload::parseValue(const QString& name, const Json& value) {
    std::vector<DebugValuePtr> children;
    if (value.is_array()) {
        int index = 0;
        for (const Json& element : value)
            children.push_back(parseValue(QStringLiteral("%1_%2").arg(name).arg(++index), element));
        return std::make_shared<DebugValueList>(QStringLiteral("%1  [ %2 ]").arg(name).arg(children.size()),
                                                std::move(children));
    }
    if (value.is_object()) {
        // Each key becomes the child's name; nested arrays and objects recurse the same way.
        for (const auto& [key, element] : value.items())
            children.push_back(parseValue(QString::fromStdString(key), element));
        return std::make_shared<DebugValueList>(QStringLiteral("%1  { %2 }").arg(name).arg(children.size()),
                                                std::move(children));
    }
    // Strings are shown without their quotes; numbers, booleans and null use their JSON text, so
    // true prints as "true" and null as "null".
    const QString printed = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                              : QString::fromStdString(value.dump());
    return std::make_shared<DebugValueSimple>(name, printed);
}

void DebugPayload::put(const QString& key, const Json& value) {
    putValue(key, parseValue(key, value));
}

void DebugPayload::put(const QString& key, const QString& value) {
    putValue(key, std::make_shared<DebugValueSimple>(key, value));
}

void DebugPayload::put(const QString& key, const JsonSerializableModel& model) {
    put(key, model.toJson());
}

void DebugPayload::put(const QString& key, const std::optional<Json>& value) {
    // An empty optional becomes a default Json, which is null and so prints as "null".
    put(key, value.value_or(Json()));
}

// A list node stands for its children: the entry shows them directly.
void DebugPayload::putValue(const QString& key, const DebugValuePtr& value) {
    // A list's count-bearing name is dropped here: the entry's key is the heading and the list's
    // children are its values.
    DebugItem item{key, {}};
    if (const auto* list = dynamic_cast<const DebugValueList*>(value.get()))
        item.values = list->children();
    else
        item.values = {value};
    // Linear search by key, so a replaced entry keeps its position in the export and the tree.
    for (DebugItem& existing : m_items) {
        if (existing.key == key) {
            existing = std::move(item);
            return;
        }
    }
    m_items.push_back(std::move(item));
}

QString DebugPayload::toFilteredText(const QString& filter) const {
    QString text;
    for (const DebugItem& item : m_items) {
        const auto values = item.getFilteredValues(filter);
        // An entry with no matching values is left out together with its heading line.
        if (values.empty())
            continue;
        text += QLatin1Char('\n') + item.key + QLatin1Char(':');
        for (const auto& value : values)
            text += QLatin1Char('\n') + value->toFilteredText(filter);
    }
    return text;
}
