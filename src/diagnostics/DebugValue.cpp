/*
 * Implements matching and export text for the two node kinds: a plain value matches on its name or
 * its text, a list on its name or on any node below it, always ignoring case.
 */
#include "DebugValue.h"

bool DebugValue::contains(const QString& text, const QString& filter) {
    return filter.isEmpty() || text.contains(filter, Qt::CaseInsensitive);
}

bool DebugValueSimple::containsText(const QString& filter) const {
    return contains(name(), filter) || contains(m_value, filter);
}

QString DebugValueSimple::toFilteredText(const QString& filter) const {
    // A match gives "name: value", for example "status: 200"; no match gives an empty string.
    return containsText(filter) ? name() + QStringLiteral(": ") + m_value : QString();
}

bool DebugValueList::containsText(const QString& filter) const {
    if (contains(name(), filter))
        return true;
    // Stops at the first matching child, searching depth-first.
    for (const auto& child : m_children) {
        if (child->containsText(filter))
            return true;
    }
    return false;
}

QString DebugValueList::toFilteredText(const QString& filter) const {
    // An empty list gives no text, even when its name matches; otherwise the name line is followed
    // by each child's own filtered text.
    if (m_children.empty())
        return QString();
    QString text = name() + QLatin1Char(':');
    for (const auto& child : m_children)
        text += QLatin1Char('\n') + child->toFilteredText(filter);
    return text;
}
