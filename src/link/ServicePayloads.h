#pragma once

#include "RootPayload.h"

#include <optional>

// The pairing with one POS terminal, kept in the settings store.
class ServicePayloads {
public:
    // Restores the stored pairing. A stored value that no longer decodes is logged and dropped,
    // so the screen starts unpaired instead of not at all.
    void init();
    void setData(std::optional<RootPayload> payload);
    void clear() { setData(std::nullopt); }
    const std::optional<RootPayload>& data() const { return m_data; }

    static const QString keyPayload;

private:
    std::optional<RootPayload> m_data;
};
