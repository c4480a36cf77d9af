/*
 * Derives the indicator's kind and counter text from the count and index; each setter emits the
 * shared changed signal only when its value really differs.
 */
#include "WidgetSliderIndicatorState.h"

WidgetSliderIndicatorState::Kind WidgetSliderIndicatorState::kindFor(int count) {
    // Zero and negative counts also show nothing.
    if (count <= 1)
        return Kind::None;
    return count <= 5 ? Kind::Dots : Kind::Counter;
}

QString WidgetSliderIndicatorState::counterTextFor(int currentIndex, int count) {
    // Index 2 of 7 pages reads "3 / 7".
    return QStringLiteral("%1 / %2").arg(currentIndex + 1).arg(count);
}

void WidgetSliderIndicatorState::setCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT changed();
}

void WidgetSliderIndicatorState::setCurrentIndex(int index) {
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    Q_EMIT changed();
}
