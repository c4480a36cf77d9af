/*
 * Persists the single pairing as JSON in the settings store: init decodes it, and setData writes
 * it or removes the key. Dropping an existing pairing posts EventPairingCleared.
 */
#include "ServicePayloads.h"

#include "EventPairingCleared.h"
#include "Log.h"
#include "Registry.h"
#include "ToolsEventBus.h"
#include "ToolsStorage.h"

const QString ServicePayloads::keyPayload = QStringLiteral("ServicePayloads.keyPayload");

void ServicePayloads::init() {
    const auto stored = di.get<ToolsStorage>().getStringNullable(keyPayload);
    if (!stored)
        return;
    try {
        const Json json = JsonReader::parse(*stored);
        m_data = RootPayload::fromJson(JsonReader(json));
    } catch (const JsonDecodeError& error) {
        logE(QStringLiteral("stored pairing does not decode, starting unpaired"), error);
        m_data.reset();
    }
}

void ServicePayloads::setData(std::optional<RootPayload> payload) {
    logI(QStringLiteral("Вызван ") + (payload ? payload->toJsonString() : QStringLiteral("null")));
    // Only a change from paired to unpaired counts; clearing while already unpaired posts nothing.
    const bool cleared = m_data && !payload;
    m_data = std::move(payload);
    auto& storage = di.get<ToolsStorage>();
    if (m_data)
        storage.putString(keyPayload, m_data->toJsonString());
    else
        storage.remove(keyPayload);
    // When no event bus is registered, the post is skipped.
    if (cleared && di.isRegistered<ToolsEventBus>())
        di.get<ToolsEventBus>().post(EventPairingCleared());
}
