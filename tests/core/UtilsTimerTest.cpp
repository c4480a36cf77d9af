#include "UtilsTimer.h"

#include "Registry.h"
#include "TestEnvironment.h"

using namespace std::chrono_literals;

class UtilsTimerTest : public ServiceTest {};

TEST_F(UtilsTimerTest, TheFactoryStartsTheTimerAndTicksEveryPeriod) {
    UtilsTimer::registerFactory();
    int ticks = 0;
    auto timer = UtilsTimer::create(20ms, [&](UtilsTimer&) { ++ticks; });
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(ticks, 0); // the first tick comes one period after the start
    ASSERT_TRUE(waitUntil([&] { return ticks >= 3; }));
}

TEST_F(UtilsTimerTest, RestartingLeavesOneTimerRunning) {
    int ticks = 0;
    UtilsTimer timer(2s, [&](UtilsTimer&) { ++ticks; });
    timer.start();
    timer.start();
    ASSERT_TRUE(waitUntil([&] { return ticks >= 1; }));
    const int afterFirst = ticks;
    // Two running timers, started together, would tick together; the next tick of one is far off.
    waitUntil([] { return false; }, 200ms);
    EXPECT_EQ(ticks, afterFirst);
}

TEST_F(UtilsTimerTest, ACallbackMayCancelItsOwnTimer) {
    int ticks = 0;
    UtilsTimer timer(5ms, [&](UtilsTimer& self) {
        ++ticks;
        self.cancel();
    });
    timer.start();
    waitUntil([] { return false; }, 60ms);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.isActive());
}
