#include "WidgetCornerMask.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

WidgetCornerMask::WidgetCornerMask(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void WidgetCornerMask::setRadius(double radius) {
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    update();
    Q_EMIT maskChanged();
}

void WidgetCornerMask::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT maskChanged();
}

void WidgetCornerMask::paint(QPainter* painter) {
    const QRectF box = boundingRect();
    const double r = std::min({m_radius, box.width() / 2, box.height() / 2});
    if (r <= 0 || m_color.alpha() == 0)
        return;
    QPainterPath outside;
    outside.addRect(box);
    QPainterPath inside;
    inside.addRoundedRect(box, r, r);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outside.subtracted(inside), m_color);
}
