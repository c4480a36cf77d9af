#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Rounds the corners of what lies below it: the area outside a rounded rectangle of `radius` is
// painted in `color`, the colour of the ground around it. A painted item, because the software
// renderer can neither clip to a rounded shape nor clip the nodes of QtQuick.Shapes. A radius of half
// the side makes a circle.
class WidgetCornerMask : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY maskChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY maskChanged)

public:
    explicit WidgetCornerMask(QQuickItem* parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double radius);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void maskChanged();

private:
    double m_radius = 0;
    QColor m_color = Qt::transparent;
};
