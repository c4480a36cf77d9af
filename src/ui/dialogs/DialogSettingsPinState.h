#pragma once

#include "PinAttempts.h"

#include <QGuiApplication>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The PIN prompt's behaviour: the hidden input that keeps at most four digits, the error text, the
// look of the cells and bars by input position, and the confirmation against the settings PIN. Wrong
// PINs in a row lock the prompt for a while (PinAttempts); the error text then shows the time left.
class DialogSettingsPinState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The navigator route that shows the prompt. */
    Q_PROPERTY(int routeId MEMBER m_routeId NOTIFY routeIdChanged)
    /** @brief The digits entered so far (at most four). */
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    /** @brief The error under the title, or the time left of a lock-out; empty while there is none. */
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    /** @brief Per cell: the mask character once its digit is entered, else empty. */
    Q_PROPERTY(QStringList cells READ cells NOTIFY textChanged)
    /** @brief Per bar: "entered", "next" or "empty" by the input position. */
    Q_PROPERTY(QStringList bars READ bars NOTIFY textChanged)

public:
    static constexpr int length = 4;

    explicit DialogSettingsPinState(QObject* parent = nullptr);

    // What the input keeps of `typed`: its decimal digits, at most four.
    static QString filter(const QString& typed);

    // The input's new text, typed or pasted; answers what the input keeps.
    Q_INVOKABLE QString setInput(const QString& typed);
    // Closes the prompt with "true" for the right PIN, else shows the error; the digits stay. While
    // locked out it compares nothing.
    Q_INVOKABLE void confirm();

    const QString& text() const { return m_text; }
    QString errorText() const;
    bool isLocked() const { return m_lockLeft.count() > 0; }
    QStringList cells() const;
    QStringList bars() const;

Q_SIGNALS:
    void routeIdChanged();
    void textChanged();
    void errorTextChanged();
    // The window came back to the foreground: the input takes the focus again.
    void refocusRequested();

private:
    void setErrorText(const QString& text);
    void onApplicationStateChanged(Qt::ApplicationState state);
    // Reads the lock-out left and ticks the shown time down until it ends.
    void updateLock();

    PinAttempts m_attempts;
    std::chrono::milliseconds m_lockLeft{0};
    QTimer m_lockTick;

    int m_routeId = 0;
    QString m_text;
    QString m_errorText;
    Qt::ApplicationState m_lifecycleState;
};
