/*
 * Checks the frame loop, timeouts, timers and the singletons of a run. Time moves just as the
 * harness runs frames or the test moves the clock, so exact times can be expected. Timed calls
 * write to a log that shows which ran and in what order. The singleton tests create a harness for
 * each run, and compile-time checks make sure that certain classes cannot be built by other means.
 */
#include "platform/audio/Mixer.h"
#include "platform/core/Timer.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/net/Network.h"
#include "support/Harness.h"
#include "support/Singleton.h"

namespace zorbel::platform {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

struct RuntimeTest : testing::Test {
    // The returned call refers to the fixture, so it must not outlive the test.
    auto note(std::string text) {
        return [this, text = std::move(text)] { log.push_back(text); };
    }

    test::Harness harness;
    std::vector<std::string> log;
};

TEST_F(RuntimeTest, RunsThirtyFramesASecondAndNeverCatchesUp) {
    // The first frame falls at 0 ms, so the 31st falls at 30 / 30 of a second.
    harness.runFrames(31);
    EXPECT_EQ(now(), 1000ms);

    const auto beat = setInterval(100ms, note("beat"));
    // Jumps over forty beats of 100 ms. One is played at 5000 and the rest are lost, and the next
    // is not yet due at 5033.
    harness.runtime().clock().waitUntil(5000ms);
    harness.runFrames(2);
    EXPECT_EQ(now(), 5033ms);
    EXPECT_THAT(log, ElementsAre("beat"));
}

TEST_F(RuntimeTest, TimeoutsFireInOrderUnlessDroppedAndNeverInsideTheirCall) {
    const auto late = setTimeout(20ms, note("late"));
    Timeout cancelled = setTimeout(15ms, note("cancelled"));
    // Assigning to the handle drops the timeout it held, so the call due at 15 ms never runs. The
    // replacement has no delay, but still waits for the next frame.
    const auto early = setTimeout(10ms, [&] { cancelled = setTimeout(0ms, note("replacement")); });
    // Ignoring the handle destroys it at once, and the call with it.
    std::ignore = setTimeout(0ms, note("dropped"));
    // The frames fall at 0 and 33 ms; by the second, all three delays have passed, and they are
    // handled by due time, not by order of creation.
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
        // Replaces the handle of the very call that is running, and so keeps the chain going
        // without end.
        next = post(again);
    };
    next = post(again);
    EXPECT_EQ(calls, 0);
    harness.runFrames();
    // Several posted calls may share a frame, but their number has to be bounded, or runFrames()
    // would not return.
    EXPECT_GT(calls, 1);
}

TEST_F(RuntimeTest, ATimerCountsCompletesAndMayBeReleasedInItsOwnTick) {
    auto timer = create<Timer>(100ms, 2);
    const auto ticks = timer->subscribe(Timer::TIMER, [&](Event&) {
        log.push_back(std::to_string(now().count()));
        // Releases the timer inside its second and last tick; the completion event must still
        // follow.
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
        // Back at 1 in the second run, so nothing is carried over from the first.
        EXPECT_EQ(++instance<Counter>().value, 1);
        EXPECT_EQ(++instance<Counter>().value, 2);
    }
}

// The factory may call a private constructor, so befriending it alone lets any code make a second one.
class Befriended final : public Object {
    friend struct platform::Factory;
    Befriended() = default;
};

class Keyed final : public Object {
public:
    /// Puts a fresh one in the place of this run's, as a singleton that can be reset does.
    static Keyed& renew() { return Runtime::current().install(create<Keyed>(SingletonKey<Keyed>())); }

    int value = 0;

private:
    // Lets the factory reach the private constructor, which still asks for a key that the
    // factory's caller has to supply.
    friend struct platform::Factory;
    explicit Keyed(SingletonKey<Keyed> /*key*/) {}
};

// The key guards the constructor, but the implicit copy constructor asks for none, so a second one
// could be copied from the first.
struct Copyable {
    explicit Copyable(SingletonKey<Copyable> /*key*/) {}
};

// The first half proves that create() really compiles from here, so the refusal is not due to some
// other error.
static_assert(requires { create<Befriended>(); } && !test::MadeOnlyByInstance<Befriended>);
static_assert(!test::MadeOnlyByInstance<Copyable>);
static_assert(test::MadeOnlyByInstance<Keyed>);
static_assert(test::MadeOnlyByInstance<Stage> && test::MadeOnlyByInstance<Device> && test::MadeOnlyByInstance<Mixer> &&
              test::MadeOnlyByInstance<Network>);

TEST(RuntimeScopeTest, ASingletonIsMadeOnceARunAndOnlyItselfCanRenewIt) {
    for (int run = 0; run < 2; ++run) {
        const test::Harness harness;
        Keyed& first = instance<Keyed>();
        EXPECT_EQ(++first.value, 1);
        EXPECT_EQ(&instance<Keyed>(), &first);
        Keyed& renewed = Keyed::renew();
        EXPECT_NE(&renewed, &first);
        EXPECT_EQ(&instance<Keyed>(), &renewed);
        // References handed out before a renewal stay usable, and the new object does not take
        // over the old count.
        EXPECT_EQ(first.value, 1) << "the old one lives on until the run ends";
    }
}

} // namespace
} // namespace zorbel::platform
