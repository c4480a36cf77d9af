/*
 * Keeps one entry per type: a ready or lazily built singleton, or a factory held type-erased in a
 * std::any. Singletons are recorded in the order they come to exist, and reset removes them newest
 * first, running each dispose hook, which exists only for Disposable types.
 */
#include "Registry.h"

#include <algorithm>

Registry di;

// Any earlier registration of the type is removed and disposed first, so the returned entry starts
// empty.
Registry::Entry& Registry::replace(std::type_index type) {
    remove(type);
    return m_entries[type];
}

void Registry::remove(std::type_index type) {
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        return;
    // Moved out and erased before the hook runs, so the hook sees the table already without this
    // entry.
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    std::erase(m_creationOrder, type);
    if (entry.instance && entry.dispose)
        entry.dispose(entry.instance.get());
}

std::shared_ptr<void> Registry::singleton(std::type_index type) {
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw std::logic_error(std::string(type.name()) + " is not registered");
    Entry& entry = it->second;
    if (!entry.instance) {
        if (!entry.build)
            throw std::logic_error(std::string(type.name()) + " is registered as a factory, not a singleton");
        if (entry.building)
            throw std::logic_error(std::string(type.name()) + " needs itself to be built");
        // Set while building so that a builder reaching its own type again fails instead of
        // recursing.
        entry.building = true;
        std::shared_ptr<void> instance;
        try {
            instance = entry.build();
        } catch (...) {
            m_entries.at(type).building = false;
            throw;
        }
        // The builder may itself have looked up other services, which can rehash the table.
        Entry& current = m_entries.at(type);
        current.building = false;
        current.instance = std::move(instance);
        m_creationOrder.push_back(type);
        return current.instance;
    }
    return entry.instance;
}

void Registry::reset() {
    while (!m_creationOrder.empty())
        remove(m_creationOrder.back());
    m_entries.clear();
}
