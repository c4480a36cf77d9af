#pragma once

#include "RootPayload.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The pairing dialog's behaviour: the code field with its error state, the code check against the
// payloads service, the confirmation with the restaurant's name, and storing the pairing followed by
// registration and subscription.
class DialogConnectState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The navigator route that shows the dialog. */
    Q_PROPERTY(int routeId MEMBER m_routeId NOTIFY routeIdChanged)
    /** @brief The code field's text, as typed. */
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    /** @brief The last code was refused; cleared by every change of the field. */
    Q_PROPERTY(bool isErrorCode READ isErrorCode NOTIFY isErrorCodeChanged)
    /** @brief A camera scanner is offered beside the field. */
    Q_PROPERTY(bool hasCamera READ hasCamera CONSTANT)
    /** @brief The button is enabled: the field is not empty. */
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY codeChanged)

public:
    explicit DialogConnectState(QObject* parent = nullptr);

    const QString& code() const { return m_code; }
    void setCode(const QString& code);
    bool isErrorCode() const { return m_isErrorCode; }
    bool hasCamera() const { return m_hasCamera; }
    bool canSubmit() const { return !m_code.isEmpty(); }
    bool isShown() const;

    // Checks the field's code, untrimmed; nothing for an empty field.
    Q_INVOKABLE void onButtonTap();
    QCoro::Task<void> handleCode(QString code);
    QCoro::Task<void> onResponsePayload(RootPayload payload);

    // The confirmation's question with the restaurant's name.
    static QString confirmMessage(const RootPayload& payload);

Q_SIGNALS:
    void routeIdChanged();
    void codeChanged();
    void isErrorCodeChanged();

private:
    void setErrorCode(bool value);

    int m_routeId = 0;
    QString m_code;
    bool m_isErrorCode = false;
    const bool m_hasCamera;
};
