#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The ways into the diagnostics screens. The debug screen can unpair the screen and load a
// configuration from any address, so it sits behind the staff settings PIN.
class DebugNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QCoro::Task<void> openScreenDebug();
    // The debug screen without the PIN gate: only for pictures of it (`--render-context --open
    // debug`), which take no input.
    static QCoro::Task<void> showScreenDebug();
    static QCoro::Task<void> openScreenDebugData(QVariant payload);
    static QCoro::Task<void> openScreenLogs();

    Q_INVOKABLE void openDebug() const;
    // `payload` is a shared DebugPayload (the view's debug data); nothing opens without one.
    Q_INVOKABLE void openDebugData(const QVariant& payload) const;
    Q_INVOKABLE void openLogs() const;
    // A payload without entries, named after the view.
    Q_INVOKABLE static QVariant emptyPayload(const QString& name);
};
