#pragma once

#include <QString>

// This guest screen as a terminal of the back end: its own terminal id, made once and kept.
class ServiceTerminals {
public:
    // Restores the terminal id, or makes and stores a new one on the first start.
    void init();
    const QString& terminalId() const { return m_terminalId; }

    static const QString keyTerminalId;

private:
    QString m_terminalId;
};
