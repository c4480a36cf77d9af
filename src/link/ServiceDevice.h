#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The name this screen reports to the back end and the plug-in: the name provisioned in the
// settings store, else the machine's host name, so that screens can be told apart.
class ServiceDevice {
public:
    void init();
    QCoro::Task<QString> getDeviceName();

    static const QString keyDeviceName;

private:
    std::optional<QString> m_deviceName;
};
