#include "CarouselPaging.h"
#include "Registry.h"
#include "TestEnvironment.h"
#include "UiTimings.h"
#include "WidgetSliderIndicatorState.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// The carousels' paging: the page under the centre, the timed turns with the jump back, the restart
// of the period on a page change; and the indicator's kind.
class CarouselTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        di.registerLazySingleton<UiTimings>([] {
            auto timings = std::make_shared<UiTimings>();
            timings->carouselPeriod = 150ms;
            return timings;
        });
    }
};

TEST_F(CarouselTest, ThePageUnderTheCentreAndItsItem) {
    struct Case {
        double position;
        int count;
        int page;
        int index;
    };
    for (const Case& c : std::vector<Case>{{0, 3, 0, 0},
                                           {0.5, 3, 0, 0},
                                           {0.51, 3, 1, 1},
                                           {2.7, 3, 3, 0},
                                           {7.2, 3, 7, 1},
                                           {-0.7, 3, -1, 2},
                                           {4, 0, 4, 0},
                                           {std::nan(""), 3, 0, 0}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(CarouselPaging::pageAt(c.position), c.page);
        EXPECT_EQ(CarouselPaging::indexOf(c.page, c.count), c.index);
    }
}

TEST_F(CarouselTest, ATurnGoesToTheNextPageAfterJumpingBackOncePastTheItemCount) {
    struct Case {
        int count;
        double position;
        int jump; // -1: none
        int turn; // -1: none
    };
    for (const Case& c : std::vector<Case>{{3, 0, -1, 1},
                                           {3, 2.3, -1, 3},
                                           {3, 3, -1, 4},
                                           {3, 4, 1, 2},
                                           {3, 4.9, 1, 2},
                                           {1, 0, -1, 1},
                                           {1, 1, -1, 2},
                                           {1, 2, 0, 1},
                                           {0, 5, -1, -1}}) {
        SCOPED_TRACE(QStringLiteral("%1 pictures at page %2").arg(c.count).arg(c.position).toStdString());
        CarouselPaging paging;
        paging.setCount(c.count);
        paging.setPosition(c.position);
        QSignalSpy jumps(&paging, &CarouselPaging::jumpRequested);
        QSignalSpy turns(&paging, &CarouselPaging::turnRequested);
        paging.tick();
        ASSERT_EQ(jumps.size(), c.jump < 0 ? 0 : 1);
        if (c.jump >= 0)
            EXPECT_EQ(jumps.first().first().toInt(), c.jump);
        ASSERT_EQ(turns.size(), c.turn < 0 ? 0 : 1);
        if (c.turn >= 0)
            EXPECT_EQ(turns.first().first().toInt(), c.turn);
    }
}

TEST_F(CarouselTest, ThePeriodTurnsThePagesAndAPageReachedBySwipeStaysAFullPeriod) {
    CarouselPaging paging;
    paging.setCount(3);
    QSignalSpy turns(&paging, &CarouselPaging::turnRequested);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(turns.wait(1000));
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_EQ(turns.first().first().toInt(), 1);

    // A swipe two thirds into the next period lands on page 2.
    QTest::qWait(100);
    paging.setPosition(1.6);
    EXPECT_EQ(paging.page(), 2);
    EXPECT_EQ(paging.currentIndex(), 2);
    clock.restart();
    ASSERT_TRUE(turns.wait(1000));
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_EQ(turns.last().first().toInt(), 2);
}

TEST_F(CarouselTest, TheCurrentItemFollowsAShrinkingList) {
    CarouselPaging paging;
    paging.setCount(3);
    paging.setPosition(2);
    QSignalSpy index(&paging, &CarouselPaging::currentIndexChanged);
    paging.setCount(2);
    EXPECT_EQ(paging.currentIndex(), 0);
    EXPECT_EQ(index.size(), 1);
    paging.setCount(0);
    EXPECT_EQ(paging.currentIndex(), 0);
}

// The promotions bar starts ten rounds in; when a promotion leaves, that start moves, but the page
// shown stays the one the view is on, and so does the indicator.
TEST_F(CarouselTest, AMovedFirstPageLeavesThePageTheViewIsOn) {
    CarouselPaging paging;
    paging.setCount(4);
    paging.setFirstPage(40);
    paging.setPosition(41);
    paging.setCount(3);
    paging.setFirstPage(30);
    EXPECT_EQ(paging.page(), 41);
    EXPECT_EQ(paging.currentIndex(), 2);
}

TEST_F(CarouselTest, TheIndicatorShowsNothingDotsOrACounter) {
    using Kind = WidgetSliderIndicatorState::Kind;
    const std::vector<std::pair<int, Kind>> cases{{0, Kind::None}, {1, Kind::None},    {2, Kind::Dots},
                                                  {5, Kind::Dots}, {6, Kind::Counter}, {8, Kind::Counter}};
    for (const auto& [count, kind] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(WidgetSliderIndicatorState::kindFor(count), kind);
    }
    EXPECT_EQ(WidgetSliderIndicatorState::counterTextFor(0, 6), QStringLiteral("1 / 6"));
    EXPECT_EQ(WidgetSliderIndicatorState::counterTextFor(7, 8), QStringLiteral("8 / 8"));
}

// A promotion leaving the bar (or one coming) does not move what the guest is looking at: the view
// jumps to the page that shows the same item under the new count.
TEST_F(CarouselTest, TheItemInViewStaysInViewWhenTheCountChanges) {
    struct Case {
        int count;
        int page;
        int newCount;
        int jump; // -1: none
    };
    for (const Case& c : std::vector<Case>{{4, 40, 3, 39},
                                           {4, 41, 3, 40},
                                           {4, 43, 3, -1}, // the item in view left
                                           {3, 30, 4, 28},
                                           {3, 31, 0, -1},
                                           {0, 0, 3, -1},     // the view starts on its first page
                                           {6, 42, 3, -1}}) { // the same item is in view
        SCOPED_TRACE(std::to_string(c.count) + " to " + std::to_string(c.newCount) + " on page " +
                     std::to_string(c.page));
        CarouselPaging paging;
        paging.setCount(c.count);
        paging.setPosition(c.page);
        QSignalSpy jumps(&paging, &CarouselPaging::jumpRequested);
        paging.setCount(c.newCount);
        if (c.jump < 0) {
            EXPECT_TRUE(jumps.isEmpty());
        } else {
            ASSERT_EQ(jumps.size(), 1);
            EXPECT_EQ(jumps.first().first().toInt(), c.jump);
            EXPECT_EQ(CarouselPaging::indexOf(c.jump, c.newCount), CarouselPaging::indexOf(c.page, c.count));
        }
    }
}
