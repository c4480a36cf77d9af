#pragma once

#include <QString>
#include <memory>
#include <vector>

// One node of a debug payload: a named plain value or a named list of nodes. Filters are compared
// lower-cased; an empty filter matches everything.
class DebugValue {
public:
    explicit DebugValue(QString name)
        : m_name(std::move(name)) {}
    virtual ~DebugValue() = default;

    const QString& name() const { return m_name; }
    virtual bool containsText(const QString& filter) const = 0;
    // The export form of the node: empty when nothing in it matches the filter.
    virtual QString toFilteredText(const QString& filter) const = 0;

protected:
    static bool contains(const QString& text, const QString& filter);

private:
    QString m_name;
};

using DebugValuePtr = std::shared_ptr<const DebugValue>;

class DebugValueSimple : public DebugValue {
public:
    DebugValueSimple(QString name, QString value)
        : DebugValue(std::move(name))
        , m_value(std::move(value)) {}

    const QString& value() const { return m_value; }
    bool containsText(const QString& filter) const override;
    QString toFilteredText(const QString& filter) const override;

private:
    QString m_value;
};

// Its name already carries the element count ("items  [ 2 ]", "order  { 3 }").
class DebugValueList : public DebugValue {
public:
    DebugValueList(QString name, std::vector<DebugValuePtr> children)
        : DebugValue(std::move(name))
        , m_children(std::move(children)) {}

    const std::vector<DebugValuePtr>& children() const { return m_children; }
    bool containsText(const QString& filter) const override;
    QString toFilteredText(const QString& filter) const override;

private:
    std::vector<DebugValuePtr> m_children;
};
