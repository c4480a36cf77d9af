#pragma once

#include <QObject>
#include <QString>
#include <deque>

// The default error display of back-end calls: error alerts waiting to be shown, first one on top.
// The navigator's view marks itself ready, shows `title` while `hasAlert` and calls `dismiss`.
class ToolsErrorDisplay : public QObject {
    Q_OBJECT
    /** @brief Set by the view once a navigator can show alerts; before that, alerts are not raised. */
    Q_PROPERTY(bool navigatorReady READ isNavigatorReady WRITE setNavigatorReady NOTIFY navigatorReadyChanged)
    /** @brief True while an alert waits to be closed. */
    Q_PROPERTY(bool hasAlert READ hasAlert NOTIFY alertsChanged)
    /** @brief Title of the alert on top. */
    Q_PROPERTY(QString title READ title NOTIFY alertsChanged)
    /** @brief Technical detail of the alert on top, for the log only. */
    Q_PROPERTY(QString debugMessage READ debugMessage NOTIFY alertsChanged)

public:
    struct Alert {
        QString title;
        QString debugMessage;
    };

    // Raises an error alert; false when no navigator is ready.
    bool showError(const QString& title, const QString& debugMessage);
    Q_INVOKABLE void dismiss();

    bool isNavigatorReady() const { return m_navigatorReady; }
    void setNavigatorReady(bool ready);
    bool hasAlert() const { return !m_alerts.empty(); }
    QString title() const { return hasAlert() ? m_alerts.front().title : QString(); }
    QString debugMessage() const { return hasAlert() ? m_alerts.front().debugMessage : QString(); }
    const std::deque<Alert>& alerts() const { return m_alerts; }

Q_SIGNALS:
    void navigatorReadyChanged();
    void alertsChanged();

private:
    std::deque<Alert> m_alerts;
    bool m_navigatorReady = false;
};
