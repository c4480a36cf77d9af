#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the debug overlay of a view decides when it is built: whether its bug icon is shown, and,
// once its first frame is drawn, that the stored log-file setting applies.
class DebugOverlayState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief Debug was enabled when the overlay was built. */
    Q_PROPERTY(bool isEnabled READ isEnabled CONSTANT)

public:
    explicit DebugOverlayState(QObject* parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }
    // Rebuilds the logger with the stored log-file setting; nothing happens when it already matches.
    Q_INVOKABLE void afterFrame() const;

private:
    bool m_isEnabled;
};
