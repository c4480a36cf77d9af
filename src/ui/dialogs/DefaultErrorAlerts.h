#pragma once

#include "WidgetAlert.h"

#include <QCoro/QCoroTask>
#include <QObject>

// Shows the request framework's default error alerts (ToolsErrorDisplay), one at a time and in
// order, as cancelable error alerts above the screen.
class DefaultErrorAlerts : public QObject {
    Q_OBJECT

public:
    // From now on alerts are raised; before that the request framework does not queue them.
    void attach();

private:
    void showNext();
    QCoro::Task<void> show(WidgetAlert alert);

    bool m_showing = false;
};
