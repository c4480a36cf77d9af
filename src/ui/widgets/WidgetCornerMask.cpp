/*
 * Paints the band between the item's box and a rounded rectangle set inset inside it. Each setter
 * stores its value, repaints and emits the one shared change signal.
 */
#include "WidgetCornerMask.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

WidgetCornerMask::WidgetCornerMask(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void WidgetCornerMask::setRadius(double radius) {
    setLength(m_radius, radius);
}

void WidgetCornerMask::setInset(double inset) {
    setLength(m_inset, inset);
}

void WidgetCornerMask::setLength(double& length, double value) {
    // Nearly equal values count as no change, so no repaint or signal follows.
    if (qFuzzyCompare(value, length))
        return;
    length = value;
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
    const QRectF rounded = box.adjusted(m_inset, m_inset, -m_inset, -m_inset);
    // The radius is capped at half the shorter side: a 100×60 box with inset 5 leaves 90×50, so a
    // radius of 40 becomes 25.
    const double r = std::min({m_radius, rounded.width() / 2, rounded.height() / 2});
    // Square corners or a fully transparent colour leave nothing to paint; so does an inset large
    // enough to make r zero or below.
    if (r <= 0 || m_color.alpha() == 0)
        return;
    QPainterPath outside;
    outside.addRect(box);
    QPainterPath inside;
    inside.addRoundedRect(rounded, r, r);
    painter->setRenderHint(QPainter::Antialiasing);
    // The box minus the rounded rectangle leaves only the corners and the inset band.
    painter->fillPath(outside.subtracted(inside), m_color);
}
