#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The paging of an endless carousel (the idle screen's pictures, the promotions bar): page p shows
// item p mod count. The view reports its fractional page in `position`; the controller answers with
// the item nearest to the centre and, every period, asks the view to turn to the next page. Page
// numbers grow as the carousel turns; once the page is past the item count the view is first sent
// back, without animation, to the page showing the same item. Every change of the shown page, also
// one made by a swipe, restarts the period. When the count changes, the view is sent to the page
// that shows the same item as before, as long as that item is still there.
class CarouselPaging : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief Number of items (n). */
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    /** @brief The view's fractional page, set by the view as it scrolls. */
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY positionChanged)
    /** @brief The page the view starts on; the page shown is only ever what the view reports. */
    Q_PROPERTY(int firstPage READ firstPage WRITE setFirstPage NOTIFY firstPageChanged)
    /** @brief The page nearest to the centre of the view. */
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    /** @brief The item nearest to the centre: `page` mod `count`. */
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    /** @brief How many pages the view offers; large enough never to be reached. */
    Q_PROPERTY(int pageLimit READ pageLimit CONSTANT)
    /** @brief Length of an animated turn, in milliseconds. */
    Q_PROPERTY(int turnDuration READ turnDuration CONSTANT)

public:
    explicit CarouselPaging(QObject* parent = nullptr);

    // The page nearest to the centre for a fractional page: the integer part, plus one when the
    // fraction is greater than one half.
    static int pageAt(double position);
    // `page` mod `count` as a non-negative remainder; 0 without items.
    static int indexOf(int page, int count);

    int count() const { return m_count; }
    void setCount(int count);
    double position() const { return m_position; }
    void setPosition(double position);
    int firstPage() const { return m_firstPage; }
    void setFirstPage(int page);
    int page() const { return m_page; }
    int currentIndex() const { return indexOf(m_page, m_count); }
    int pageLimit() const;
    int turnDuration() const { return int(m_turn.count()); }
    // The item page `page` shows.
    Q_INVOKABLE int itemOf(int page) const { return indexOf(page, m_count); }

    // One turn of the period; public for the view's tests.
    void tick();

Q_SIGNALS:
    void countChanged();
    void positionChanged();
    void firstPageChanged();
    void pageChanged();
    void currentIndexChanged();
    // The view moves to `page` at once.
    void jumpRequested(int page);
    // The view animates to `page` over `turnDuration` with an ease-in-out curve.
    void turnRequested(int page);

private:
    void restartPeriod();

    int m_count = 0;
    double m_position = 0;
    int m_firstPage = 0;
    int m_page = 0;
    std::chrono::milliseconds m_turn;
    QTimer m_timer;
};
