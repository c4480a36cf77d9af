#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

class EventBusSubscriber;

// The alert's behaviour: the button presses, the auto-tap countdown with its badge text, and the
// automatic close when a new context arrives while the terminal link works.
class WidgetAlertState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /** @brief The navigator route that shows the alert. */
    Q_PROPERTY(int routeId MEMBER m_routeId NOTIFY routeIdChanged)
    /** @brief Whole seconds until the primary button is pressed by itself; -1: no countdown. */
    Q_PROPERTY(int autoTapSeconds MEMBER m_autoTapSeconds NOTIFY autoTapSecondsChanged)
    /** @brief The value the primary button closes the alert with. */
    Q_PROPERTY(QVariant buttonTapResult MEMBER m_buttonTapResult NOTIFY buttonTapResultChanged)
    /** @brief Seconds left on the countdown; -1 while none runs. */
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY remainingSecondsChanged)
    /** @brief "m:ss" of the remaining seconds; empty while no countdown runs. */
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY remainingSecondsChanged)

public:
    explicit WidgetAlertState(QObject* parent = nullptr);
    ~WidgetAlertState() override;

    void classBegin() override {}
    void componentComplete() override;

    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void pressSecondary();

    int remainingSeconds() const { return m_remainingSeconds; }
    QString badgeText() const;
    static QString formatCountdown(int seconds);

Q_SIGNALS:
    void routeIdChanged();
    void autoTapSecondsChanged();
    void buttonTapResultChanged();
    void remainingSecondsChanged();

private:
    void tick();
    void stopCountdown();
    void onContextChanged();

    int m_routeId = 0;
    int m_autoTapSeconds = -1;
    QVariant m_buttonTapResult;
    int m_remainingSeconds = -1;
    bool m_closed = false;
    QTimer m_timer;
    std::shared_ptr<EventBusSubscriber> m_contextSubscription;
};
