#pragma once

#include "ServiceDisplayScale.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class EventBusSubscriber;

// The home screen's behaviour: the bootstrap (pairing, token, registration, subscription) that keeps
// retrying until the link works, the view choice from the current context, and the staff controls.
// Every input it reads (context, design, display size) announces itself with `changed`.
class ScreenHomeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief True while the staff controls (settings and diagnostics icons) are shown. */
    Q_PROPERTY(bool showSettings READ showSettings NOTIFY showSettingsChanged)
    /** @brief The idle carousel fills the screen. */
    Q_PROPERTY(bool isIdle READ isIdle NOTIFY changed)
    /** @brief The identified-client panel in place of the anonymous one. */
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY changed)
    /** @brief The promotions bar under the guest panel. */
    Q_PROPERTY(bool showPromoBar READ showPromoBar NOTIFY changed)
    /** @brief The payment dialog over both panels. */
    Q_PROPERTY(bool showPayment READ showPayment NOTIFY changed)
    /** @brief Width shares of the left and right panels. */
    Q_PROPERTY(int leftFlex READ leftFlex NOTIFY changed)
    Q_PROPERTY(int rightFlex READ rightFlex NOTIFY changed)

public:
    explicit ScreenHomeState(QObject* parent = nullptr);
    ~ScreenHomeState() override;

    // The bootstrap; also the retry action of its error alert.
    QCoro::Task<void> checkConfig();
    // Runs the bootstrap once the first frame is drawn (the view calls it).
    Q_INVOKABLE void onFirstFrame();
    Q_INVOKABLE void onDoubleTap();
    // The staff settings button: the settings PIN, then the pairing dialog (cancelable) while
    // unpaired, else the status dialog.
    Q_INVOKABLE void onTapSettings();
    // The staff debug button of the order view: the debug screen slides in, behind the settings PIN.
    Q_INVOKABLE void onTapDebug();
    // The diagnostics payload (a shared DebugPayload): terminal id, configuration (secrets masked),
    // context, launch payload.
    Q_INVOKABLE QVariant onDebugTap() const;
    // Logs the two-panel layout's parameters (logical screen size).
    Q_INVOKABLE void logScreenParams(double width, double height) const;

    bool showSettings() const { return m_showSettings; }
    bool isIdle() const;
    bool hasClient() const;
    bool showPromoBar() const;
    bool showPayment() const;
    int leftFlex() const;
    int rightFlex() const;

Q_SIGNALS:
    void showSettingsChanged();
    void changed();

private:
    QCoro::Task<void> bootstrapFailure(QString error);
    QCoro::Task<void> openSettings();
    bool skipBootstrapErrorIfOperational() const;
    void setShowSettings(bool value);

    bool m_showSettings = false;
    bool m_bootstrapStarted = false;
    QTimer m_hideTimer;
    ServiceDisplayScale::Listener m_scaleListener;
    std::shared_ptr<EventBusSubscriber> m_designSubscription;
    std::shared_ptr<EventBusSubscriber> m_pairingSubscription;
};
