#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Sees every press on itself and on everything inside it, without taking any from the items that
// handle them (lists, pagers, buttons), and says when two presses came close together in time and
// place. A touch and the mouse press Qt makes from it count once.
class WidgetDoubleTapDetector : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WidgetDoubleTapDetector(QQuickItem* parent = nullptr);

Q_SIGNALS:
    void doubleTapped();

protected:
    bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;

private:
    void see(const QEvent& event);
    void onPress(const QPointerEvent& event);

    quint64 m_pressTime = 0;
    QPointF m_pressPlace;
    bool m_releasedSincePress = true;
    bool m_awaitingSecond = false;
};
