/*
 * Runs `IdleManagerMouseMove` with a 20-second period on the harness's clock. What it reports goes
 * into `diary` with the second it came. Each test compares the whole diary, so an extra report
 * fails as well as a missing one.
 */
#include "foundation/utils/IdleManager.h"

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/Harness.h"

#include <fmt/core.h>

namespace zorbel::foundation {
namespace {

using namespace platform;
using namespace std::chrono_literals;
using testing::ElementsAre;

class IdleManagerTest : public testing::Test {
protected:
    IdleManagerTest() {
        const auto egg = create<Sprite>();
        egg->graphics().beginFill(0);
        egg->graphics().drawRect(0, 0, 100, 100);
        art->addChild(egg);
        Stage::getInstance().addChild(art);
    }

    void note(std::string_view what) {
        diary.push_back(fmt::format("{} at {}", what, std::chrono::round<std::chrono::seconds>(now()).count()));
    }

    void moveAfter(Milliseconds wait, Point to) {
        harness.runFor(wait);
        Stage::getInstance().pointer().move(to);
    }

    test::Harness harness;
    std::vector<std::string> diary;
    Ref<Sprite> art = create<Sprite>();
    Ref<IdleManagerMouseMove> idle = create<IdleManagerMouseMove>(20s, art);
    Subscription periods =
        idle->subscribe<IdleEvent>(IdleEvent::IDLE, [this](auto& event) { note(std::to_string(event.count())); });
    Subscription inputs = idle->subscribe(IdleManagerMouseMove::IDLE_INVALIDATED, [this](auto&) { note("input"); });
};

// The move at 10 s is on the square, so the first period ends at 30, not 20. The move at 20 s
// lands outside it and changes nothing. The press at 55 sets the count back to 1.
TEST_F(IdleManagerTest, InputOnTheArtStartsTheCountAfresh) {
    moveAfter(10s, {5, 5});
    moveAfter(10s, {500, 500});
    harness.runFor(35s);
    Stage::getInstance().pointer().press({5, 5}, 1);
    harness.runFor(25s);
    EXPECT_THAT(diary, ElementsAre("1 at 30", "2 at 50", "input at 55", "1 at 75"));
}

// The 15 s gathered by 35 are lost: waking at 100 gives 120, still as number 2, and the second
// wakeup at 110 does not delay it. `invalidate` resets the count even in sleep, hence "1 at 170".
// After `destroy`, waking has no effect.
TEST_F(IdleManagerTest, SleepLosesThePeriodAndKeepsTheCount) {
    harness.runFor(35s);
    idle->sleep();
    moveAfter(65s, {5, 5});
    idle->wakeup();
    harness.runFor(10s);
    idle->wakeup();
    harness.runFor(15s);
    idle->sleep();
    idle->invalidate();
    harness.runFor(25s);
    idle->wakeup();
    harness.runFor(25s);
    idle->destroy();
    idle->wakeup();
    moveAfter(30s, {6, 6});
    EXPECT_THAT(diary, ElementsAre("1 at 20", "2 at 120", "1 at 170"));
}

} // namespace
} // namespace zorbel::foundation
