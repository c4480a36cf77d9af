/*
 * Tests SharedOperation, which lets callers that arrive during a run await that same run instead
 * of starting another. slowWork counts its starts and pauses 20 ms, so a second caller arrives
 * mid-run. runTwice starts two such callers and waits until both have ended.
 */
#include "SharedOperation.h"

#include "TestEnvironment.h"

#include <QCoro/QCoroTimer>

using namespace std::chrono_literals;

namespace {
QCoro::Task<void> slowWork(int* runs, bool fail) {
    ++*runs;
    co_await QCoro::sleepFor(20ms);
    if (fail)
        throw std::runtime_error("refused");
}

// Two callers at once, each awaiting the shared operation; answers how many failed.
int runTwice(SharedOperation& operation, int* runs, bool fail) {
    int failures = 0;
    int finished = 0;
    auto caller = [&]() -> QCoro::Task<void> {
        const SharedOperation::Work work = [runs, fail] { return slowWork(runs, fail); };
        try {
            co_await operation.run(work);
        } catch (const std::runtime_error&) {
            ++failures;
        }
        ++finished;
    };
    // Both callers start before either finishes, so the second finds the first one's run still
    // going.
    auto first = caller();
    auto second = caller();
    EXPECT_TRUE(waitUntil([&] { return finished == 2; }));
    return failures;
}
} // namespace

class SharedOperationTest : public ServiceTest {};

TEST_F(SharedOperationTest, ConcurrentCallersShareOneRunAndItsOutcome) {
    SharedOperation operation;
    int runs = 0;
    EXPECT_EQ(runTwice(operation, &runs, false), 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(runTwice(operation, &runs, true), 2); // the error reaches both callers
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(operation.isRunning());
    EXPECT_EQ(runTwice(operation, &runs, false), 0); // a later run starts afresh
    EXPECT_EQ(runs, 3);
}
