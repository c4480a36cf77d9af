/*
 * Keeps header fields as an ordered list of name/value pairs whose names compare without regard to
 * case. value returns the first match and add appends even a duplicate. set keeps the position of
 * the first field of that name and drops the rest, and remove drops them all.
 */
#include "HttpHeaders.h"

#include <algorithm>

namespace {
bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

std::optional<QByteArray> HttpHeaders::value(const QByteArray& name) const {
    for (const auto& [key, value] : m_entries) {
        if (sameName(key, name))
            return value;
    }
    return std::nullopt;
}

void HttpHeaders::set(const QByteArray& name, const QByteArray& value) {
    const auto first = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return sameName(entry.first, name); });
    // A new name goes to the end.
    if (first == m_entries.end()) {
        m_entries.emplace_back(name, value);
        return;
    }
    first->second = value;
    // The kept entry is excluded by address, so [A:1, a:2, B:3] after set("A","9") becomes [A:9,
    // B:3].
    std::erase_if(m_entries,
                  [&](const Entry& entry) { return &entry != &*first && sameName(entry.first, name); });
}

void HttpHeaders::add(const QByteArray& name, const QByteArray& value) {
    m_entries.emplace_back(name, value);
}

void HttpHeaders::remove(const QByteArray& name) {
    std::erase_if(m_entries, [&](const Entry& entry) { return sameName(entry.first, name); });
}
