#include "platform/core/Timer.h"
#include "support/Harness.h"

namespace zorbel::platform {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

struct RuntimeTest : testing::Test {
    auto note(std::string text) {
        return [this, text = std::move(text)] { log.push_back(text); };
    }

    test::Harness harness;
    std::vector<std::string> log;
};

TEST_F(RuntimeTest, RunsThirtyFramesASecondAndNeverCatchesUp) {
    harness.runFrames(31);
    EXPECT_EQ(now(), 1000ms);

    const auto beat = setInterval(100ms, note("beat"));
    harness.runtime().clock().waitUntil(5000ms);
    harness.runFrames(2);
    EXPECT_EQ(now(), 5033ms);
    EXPECT_THAT(log, ElementsAre("beat"));
}

TEST_F(RuntimeTest, TimeoutsFireInOrderUnlessDroppedAndNeverInsideTheirCall) {
    const auto late = setTimeout(20ms, note("late"));
    Timeout cancelled = setTimeout(15ms, note("cancelled"));
    const auto early = setTimeout(10ms, [&] { cancelled = setTimeout(0ms, note("replacement")); });
    std::ignore = setTimeout(0ms, note("dropped"));
    harness.runFrames(2);
    EXPECT_THAT(log, ElementsAre("late"));
    EXPECT_FALSE(late.isPending());
    harness.runFrames();
    EXPECT_THAT(log, ElementsAre("late", "replacement"));
}

TEST_F(RuntimeTest, AnEndlessChainOfPostedCallsDoesNotHoldUpTheFrame) {
    int calls = 0;
    Timeout next;
    const std::function<void()> again = [&] {
        ++calls;
        next = post(again);
    };
    next = post(again);
    EXPECT_EQ(calls, 0);
    harness.runFrames();
    EXPECT_GT(calls, 1);
}

TEST_F(RuntimeTest, ATimerCountsCompletesAndMayBeReleasedInItsOwnTick) {
    auto timer = create<Timer>(100ms, 2);
    const auto ticks = timer->subscribe(Timer::TIMER, [&](Event&) {
        log.push_back(std::to_string(now().count()));
        timer = timer->currentCount() == 2 ? nullptr : timer;
    });
    const auto end = timer->subscribe(Timer::TIMER_COMPLETE, [&](Event&) { log.emplace_back("complete"); });
    timer->start();
    harness.runFor(1s);
    EXPECT_THAT(log, ElementsAre("100", "200", "complete"));
}

TEST(RuntimeScopeTest, EveryRunHasSingletonsOfItsOwn) {
    struct Counter {
        int value = 0;
    };
    for (int run = 0; run < 2; ++run) {
        const test::Harness harness;
        EXPECT_EQ(++instance<Counter>().value, 1);
        EXPECT_EQ(++instance<Counter>().value, 2);
    }
}

} // namespace
} // namespace zorbel::platform
