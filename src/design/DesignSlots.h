#pragma once

#include "DesignJson.h"

#include <optional>
#include <vector>

// Optional values under a fixed list of keys, written in the order of that list: the colour and
// text-style sets of the design configuration. Keys not in the list are ignored on input.
template <typename T>
class DesignSlots {
public:
    explicit DesignSlots(const std::vector<const char*>& keys)
        : m_keys(&keys)
        , m_values(keys.size()) {}

    const std::vector<const char*>& keys() const { return *m_keys; }
    std::size_t size() const { return m_values.size(); }
    const std::optional<T>& at(std::size_t slot) const { return m_values.at(slot); }
    void set(std::size_t slot, std::optional<T> value) { m_values.at(slot) = std::move(value); }

    // The slot of `key`, or -1 when the list does not have it.
    int slotOf(const std::string& key) const {
        for (std::size_t i = 0; i < m_keys->size(); ++i) {
            if (key == (*m_keys)[i])
                return int(i);
        }
        return -1;
    }

    bool isComplete() const {
        for (const auto& value : m_values) {
            if (!value)
                return false;
        }
        return true;
    }

    void read(const JsonReader& reader) {
        for (std::size_t i = 0; i < m_values.size(); ++i)
            DesignJson::read(reader, (*m_keys)[i], m_values[i]);
    }

    void write(Json& json) const {
        for (std::size_t i = 0; i < m_values.size(); ++i)
            DesignJson::write(json, (*m_keys)[i], m_values[i]);
    }

    // Every slot that is empty here takes the value of `other` (a set over the same keys).
    void fillFrom(const DesignSlots& other) {
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            if (!m_values[i])
                m_values[i] = other.m_values[i];
        }
    }

    // Every value set in `overrides` replaces the one under the same key here; keys this set does not
    // have are dropped.
    template <typename Other>
    void overrideWith(const DesignSlots<Other>& overrides) {
        for (std::size_t i = 0; i < overrides.size(); ++i) {
            const int slot = slotOf(overrides.keys()[i]);
            if (slot >= 0 && overrides.at(i))
                m_values[std::size_t(slot)] = overrides.at(i);
        }
    }

    bool operator==(const DesignSlots& other) const { return m_values == other.m_values; }

private:
    const std::vector<const char*>* m_keys;
    std::vector<std::optional<T>> m_values;
};
