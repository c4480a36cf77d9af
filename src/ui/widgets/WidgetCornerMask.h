#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Rounds the corners of what lies below it: the area outside a rounded rectangle of `radius` is
// painted in `color`, the colour of the ground around it. A painted item, because the software
// renderer can neither clip to a rounded shape nor clip the nodes of QtQuick.Shapes. A radius of half
// the side makes a circle. With an `inset` the rounded rectangle lies that far inside the item, so a
// mask laid out that much larger than what it rounds also covers that thing's soft edge pixels.
class WidgetCornerMask : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY maskChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY maskChanged)
    Q_PROPERTY(double inset READ inset WRITE setInset NOTIFY maskChanged)

public:
    explicit WidgetCornerMask(QQuickItem* parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double radius);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double inset() const { return m_inset; }
    void setInset(double inset);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void maskChanged();

private:
    // Takes a new radius or inset and repaints.
    void setLength(double& length, double value);

    double m_radius = 0;
    QColor m_color = Qt::transparent;
    double m_inset = 0;
};
