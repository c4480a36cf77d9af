#include "WidgetDoubleTapDetector.h"

#include <QGuiApplication>
#include <QLineF>
#include <QStyleHints>

namespace {
// A finger's second tap lands near the first, but rarely on the same pixel.
constexpr double doubleTapSlop = 100;
} // namespace

WidgetDoubleTapDetector::WidgetDoubleTapDetector(QQuickItem* parent)
    : QQuickItem(parent) {
    setFiltersChildMouseEvents(true);
    // Presses that no item inside takes land here.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

bool WidgetDoubleTapDetector::childMouseEventFilter(QQuickItem*, QEvent* event) {
    see(*event);
    return false; // the item inside handles the event as if nobody looked
}

void WidgetDoubleTapDetector::mousePressEvent(QMouseEvent* event) {
    see(*event);
}

void WidgetDoubleTapDetector::mouseReleaseEvent(QMouseEvent* event) {
    see(*event);
}

void WidgetDoubleTapDetector::touchEvent(QTouchEvent* event) {
    see(*event);
}

void WidgetDoubleTapDetector::see(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        onPress(static_cast<const QPointerEvent&>(event));
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        m_releasedSincePress = true;
        break;
    default:
        break;
    }
}

void WidgetDoubleTapDetector::onPress(const QPointerEvent& event) {
    // One press is offered to each item under it in turn, and a touch comes again as a mouse press
    // before it ends: those carry the time of the press already counted.
    if (!m_releasedSincePress && event.timestamp() == m_pressTime)
        return;
    if (event.points().isEmpty())
        return;
    const QPointF place = event.points().first().scenePosition();
    const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const bool second = m_awaitingSecond && event.timestamp() - m_pressTime <= interval &&
                        QLineF(place, m_pressPlace).length() <= doubleTapSlop;
    m_pressTime = event.timestamp();
    m_pressPlace = place;
    m_releasedSincePress = false;
    m_awaitingSecond = !second;
    if (second)
        Q_EMIT doubleTapped();
}
