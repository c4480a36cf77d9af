#pragma once

#include "DebugValue.h"
#include "JsonSerializableModel.h"

#include <QMetaType>
#include <QString>
#include <optional>
#include <vector>

// One entry of a payload: its key and the values it shows.
struct DebugItem {
    QString key;
    std::vector<DebugValuePtr> values;

    // All values when the filter is empty or the key holds it; otherwise those that hold it.
    std::vector<DebugValuePtr> getFilteredValues(const QString& filter) const;
};

// A view's internal state described for diagnostics: named entries of plain values, lists and JSON
// objects nested to any depth, shown as a tree and exported as text.
class DebugPayload {
public:
    explicit DebugPayload(QString name = QString())
        : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }

    // Stores the converted value under `key`; a key put again keeps its place and takes the new value.
    void put(const QString& key, const Json& value);
    void put(const QString& key, const QString& value);
    void put(const QString& key, const JsonSerializableModel& model);
    // Nothing is shown as "null".
    void put(const QString& key, const std::optional<Json>& value);

    const std::vector<DebugItem>& getItems() const { return m_items; }
    // The export text: for each entry with matching values "\n{key}:" and "\n{value}" per value.
    QString toFilteredText(const QString& filter) const;

    // A list becomes "{name}  [ {count} ]" with elements "{name}_{i}"; an object "{name}  { {count} }"
    // with its keys as names; anything else a plain value in its printed form.
    static DebugValuePtr parseValue(const QString& name, const Json& value);

private:
    void putValue(const QString& key, const DebugValuePtr& value);

    QString m_name;
    std::vector<DebugItem> m_items;
};

Q_DECLARE_METATYPE(std::shared_ptr<const DebugPayload>)
