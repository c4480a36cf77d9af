#include "CarouselPaging.h"

#include "Registry.h"
#include "UiTimings.h"

#include <cmath>

CarouselPaging::CarouselPaging(QObject* parent)
    : QObject(parent)
    , m_turn(di.get<UiTimings>().carouselTurn) {
    m_timer.setInterval(di.get<UiTimings>().carouselPeriod);
    connect(&m_timer, &QTimer::timeout, this, &CarouselPaging::tick);
    m_timer.start();
}

int CarouselPaging::pageAt(double position) {
    if (!std::isfinite(position))
        return 0;
    const double whole = std::floor(position);
    return int(whole) + (position - whole > 0.5 ? 1 : 0);
}

int CarouselPaging::indexOf(int page, int count) {
    if (count <= 0)
        return 0;
    const int index = page % count;
    return index < 0 ? index + count : index;
}

int CarouselPaging::pageLimit() const {
    // Turning by itself the carousel jumps back near the start; only thousands of swipes forward get
    // this far. (A ListView of millions of pages stalls when it is created.)
    return 10'000;
}

void CarouselPaging::setCount(int count) {
    if (count == m_count)
        return;
    const bool hadItems = m_count > 0;
    const int index = currentIndex();
    m_count = count;
    Q_EMIT countChanged();
    // The item in view stays in view when others leave or come (a promotion whose picture failed):
    // the view moves to the page that shows it under the new count.
    if (hadItems && index < count && currentIndex() != index)
        Q_EMIT jumpRequested(m_page - currentIndex() + index);
    if (currentIndex() != index)
        Q_EMIT currentIndexChanged();
}

void CarouselPaging::setPosition(double position) {
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT positionChanged();
    const int page = pageAt(position);
    if (page == m_page)
        return;
    const int index = currentIndex();
    m_page = page;
    Q_EMIT pageChanged();
    if (currentIndex() != index)
        Q_EMIT currentIndexChanged();
    restartPeriod();
}

void CarouselPaging::setFirstPage(int page) {
    if (page == m_firstPage)
        return;
    m_firstPage = page;
    Q_EMIT firstPageChanged();
}

void CarouselPaging::tick() {
    const int n = m_count;
    if (n <= 0)
        return;
    // The current page rounded toward zero.
    int a = std::isfinite(m_position) ? int(std::trunc(m_position)) : 0;
    if (n < a) {
        a = a % n;
        Q_EMIT jumpRequested(a);
    }
    Q_EMIT turnRequested(a + 1);
}

void CarouselPaging::restartPeriod() {
    m_timer.start();
}
