/*
 * Resolves the screen's name: init loads it from the settings store, and getDeviceName falls back
 * to the host name when it is missing or empty, caching that fallback.
 */
#include "ServiceDevice.h"

#include "Log.h"
#include "PlatformDevice.h"
#include "Registry.h"
#include "ToolsStorage.h"

const QString ServiceDevice::keyDeviceName = QStringLiteral("ServiceDevice.keyDeviceName");

void ServiceDevice::init() {
    m_deviceName = di.get<ToolsStorage>().getStringNullable(keyDeviceName);
    logI(QStringLiteral("Вызван ") + m_deviceName.value_or(QStringLiteral("null")));
}

QCoro::Task<QString> ServiceDevice::getDeviceName() {
    if (!m_deviceName || m_deviceName->isEmpty())
        m_deviceName = PlatformDevice::hostName();
    co_return *m_deviceName;
}
