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

void WidgetCornerMask::setInset(double inset) {
    if (qFuzzyCompare(inset, m_inset))
        return;
    m_inset = inset;
    update();
    Q_EMIT maskChanged();
}

void WidgetCornerMask::paint(QPainter* painter) {
    const QRectF box = boundingRect();
    const QRectF rounded = box.adjusted(m_inset, m_inset, -m_inset, -m_inset);
    const double r = std::min({m_radius, rounded.width() / 2, rounded.height() / 2});
    if (r <= 0 || m_color.alpha() == 0)
        return;
    QPainterPath outside;
    outside.addRect(box);
    QPainterPath inside;
    inside.addRoundedRect(rounded, r, r);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outside.subtracted(inside), m_color);
}
