#include "ServiceTerminals.h"

#include "Registry.h"
#include "ToolsStorage.h"

#include <QUuid>

const QString ServiceTerminals::keyTerminalId = QStringLiteral("ServiceTerminals.keyTerminalId");

void ServiceTerminals::init() {
    auto& storage = di.get<ToolsStorage>();
    m_terminalId = storage.getString(keyTerminalId);
    if (!m_terminalId.isEmpty())
        return;
    m_terminalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    storage.putString(keyTerminalId, m_terminalId);
}
