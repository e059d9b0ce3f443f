/*
 * Drives interactive clips with a simulated pointer and checks what they report, which frame they
 * show and which sounds and actions they start. The first fixture builds an element on clip "a",
 * collects its mouse events and runs frames until a look has settled. The second puts a draggable
 * element in the same place, so that the shared helpers work on it, and adds its drag events to
 * the diary. Settings have to be passed before the element starts, hence each test calls make() or
 * pickUp() before it uses the pointer.
 */
#include "actions/ActionFixture.h"
#include "actions/EnterFrameBeacon.h"
#include "ui/interactive/DraggableInteractive.h"

namespace zorbel::ui {
namespace {

using namespace actions;
using platform::Point;

/// The clip "a" covers (0, 0) to (100, 100), and "b" the same from x = 300.
class InteractiveTest : public ActionFixture {
protected:
    InteractiveTest() {
        b->setX(300);
        harness.stage().addChild(base);
    }

    void make(const InteractiveSettings& settings, bool withPlayer = false) {
        element->init(base, settings, withPlayer ? player : nullptr, sounds);
        // The subscription comes before start(), so that no event of a running element is missed.
        // It keeps the type of the mouse event inside, such as "click".
        subscriptions.push_back(
            element->subscribe<AInteractiveEvent>(AInteractiveEvent::A_INTERACTIVE_EVENT, [this](auto& event) {
                reports.push_back(event.getMouseEvent().type());
            }));
        element->start();
    }

    void hover(Point point) { harness.move(point, platform::Pointer::MOUSE); }
    void press() { harness.press(ON_A, platform::Pointer::MOUSE); }
    void release() { harness.release(ON_A, platform::Pointer::MOUSE); }
    // Taking the reports also empties the list, so the next check sees just what came after this
    // one.
    std::vector<std::string> takeReports() { return std::exchange(reports, {}); }

    /// The frame that "a" shows now, and the one on which it comes to rest.
    std::pair<int, int> look() {
        const int first = a->currentFrame();
        // Fifteen frames are more than a segment of ten needs, so the second number is where the
        // clip rests and not a frame in passing.
        harness.runFrames(15);
        return {first, a->currentFrame()};
    }

    static constexpr Point ON_A{20, 30};
    static constexpr Point ON_B{350, 50};
    static constexpr Point NOWHERE{900, 600};

    Ref<AInteractive> element = create<AInteractive>();
    std::vector<std::string> reports;
};

TEST_F(InteractiveTest, ReportsATapOnlyWhileItIsAwakeEnabledAndVisible) {
    make({{"target", "a"}});
    EXPECT_EQ(element->getID(), "AInt_1");
    // Each switch turns the element off and on in its own way, and the loop holds all three to the
    // same rule: silent when off, a full set of events when on.
    const std::vector<std::function<void(bool)>> switches{[&](bool on) { on ? element->wakeup() : element->sleep(); },
                                                          [&](bool on) { element->setIsEnabled(on); },
                                                          [&](bool on) { element->setIsVisible(on); }};
    for (const auto& turn : switches) {
        turn(false);
        harness.tap(ON_A);
        EXPECT_THAT(takeReports(), IsEmpty());
        turn(true);
        harness.tap(ON_A);
        EXPECT_THAT(takeReports(), ElementsAre("rollOver", "mouseDown", "mouseUp", "click", "rollOut"));
    }
    // Waking enables the element again, even if it was disabled in its sleep.
    element->sleep();
    element->setIsEnabled(false);
    element->wakeup();
    EXPECT_TRUE(element->getIsEnabled());
}

TEST_F(InteractiveTest, LooksAreFramesOrWithAPlayerSegments) {
    for (const bool withPlayer : {false, true}) {
        // Without a player a look is one still frame, so both numbers are equal. With one it plays
        // ten frames: "two" starts at 11 and rests at 20.
        const auto segment = [&](int first) { return std::pair(first, withPlayer ? first + 9 : first); };
        make({{"target", "a"}, {"idle", "one"}, {"over", "two"}, {"snd_over", "x"}, {"down", "21"}}, withPlayer);
        EXPECT_EQ(look(), segment(1));
        hover(ON_A);
        EXPECT_EQ(sounds->getSFXChannelSound()->getID(), "x");
        EXPECT_EQ(look(), segment(11));
        press();
        EXPECT_EQ(look(), segment(21));
        release();
        EXPECT_EQ(look(), segment(11));
        hover(NOWHERE);
        EXPECT_EQ(look(), segment(1));
        // The member gets a fresh element before the old one is destroyed, so that the next round
        // can call init() anew.
        std::exchange(element, create<AInteractive>())->destroy();
    }
    // The player outlives the elements that used it, and must not keep the action "0" after them.
    EXPECT_FALSE(player->isActionRegistered("0"));
}

TEST_F(InteractiveTest, ALookStopsTheActionOfTheOneBeforeAndBadLooksAreOnlyLogged) {
    // The value "__def" finds its action by the element's name and the state: "btn" and "over"
    // make "btnover".
    parse(R"(<wait id="btnover" delay="900"/><wait id="pressed" delay="900"/>)");
    make({{"target", "a"},
          {"name", "btn"},
          {"over", "__def"},
          {"down", "act:pressed"},
          {"click", "act:ghost"},
          {"out", "ghost"},
          {"hitzone", "ghost"}},
         true);
    hover(ON_A);
    press();
    // The long delays keep both actions from ending by themselves, so "btnover stopped" can come
    // from the press alone. It has to stand before the start of "pressed".
    EXPECT_THAT(diary, ElementsAre("btnover started", "btnover stopped", "pressed started"));
    EXPECT_TRUE(harness.traced("Action name given[ghost] for state[click] is invalid!"));
    EXPECT_TRUE(harness.traced("The label/frame provided for action[out] does not exist!"));
    EXPECT_TRUE(harness.traced("Could not obtain a vaild hitzone for path[ghost]"));
}

TEST_F(InteractiveTest, ADisabledLookKeepsItListening) {
    make({{"target", "a"},
          {"disabledOnStart", "true"},
          {"disabled_idle", "5"},
          {"disabled_snd_click", "y"},
          {"snd_click", "x"}});
    // The disabled look is in place right after the start, before any pointer event.
    EXPECT_EQ(a->currentFrame(), 5);
    harness.tap(ON_A);
    EXPECT_FALSE(element->getIsEnabled());
    // A disabled element still answers a tap with its disabled sound "y"; the normal "x" must not
    // be heard.
    EXPECT_THAT(harness.soundsPlayed(), ElementsAre("y"));
    element->destroy();
    EXPECT_THAT(harness.playingChannels(), IsEmpty());
}

TEST_F(InteractiveTest, DisablingUnderThePointerRollsOut) {
    make({{"target", "a"}, {"over", "2"}, {"disabled_idle", "5"}});
    hover(ON_A);
    // The pointer does not move here: the change of state itself has to report the roll-out, and
    // the press after it must add nothing.
    element->setIsEnabled(false);
    press();
    EXPECT_THAT(reports, ElementsAre("rollOver", "rollOut"));
    EXPECT_EQ(a->currentFrame(), 5);
}

TEST_F(InteractiveTest, AHitzoneTakesTheTapsAndACallbackTheEvents) {
    InteractiveSettings settings{{"target", "a"}, {"hitzone", "b"}, {"click", "7"}};
    int clicks = 0;
    // A callback takes the events in place of the subscribers, which is why the reports stay empty
    // although make() has subscribed.
    settings.callback = [&](AInteractiveEvent& event) { clicks += event.isClick() ? 1 : 0; };
    make(settings);
    harness.tap(ON_A);
    harness.tap(ON_B);
    // The tap on "a" lies outside the hitzone and does not count. The one on "b" gives the single
    // click, yet its look, frame 7, appears on the target "a".
    EXPECT_EQ(std::pair(clicks, a->currentFrame()), std::pair(1, 7));
    EXPECT_THAT(reports, IsEmpty());
}

TEST_F(InteractiveTest, MayBeDestroyedByItsOwnTapAfterItsPlayer) {
    make({{"target", "a"}, {"idle", "one"}, {"over", "two"}}, true);
    subscriptions.push_back(
        element->subscribe<AInteractiveEvent>(AInteractiveEvent::A_INTERACTIVE_EVENT, [&](auto& event) {
            if (event.isClick()) {
                // The player goes first, so the element has to clean up without it, in the midst
                // of sending its own event. The member is emptied before destroy() runs.
                player->destroy();
                std::exchange(element, nullptr)->destroy();
            }
        }));
    harness.tap(ON_A);
    harness.tap(ON_A);
    // Five is one whole tap, from roll-over to roll-out; the second tap adds none.
    EXPECT_EQ(reports.size(), 5U);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(InteractiveTest, IsInertWithoutItsTarget) {
    EXPECT_THROW(element->init(nullptr), platform::ArgumentError);
    make({{"target", "ghost"}, {"ID", "x"}});
    element->sleep();
    element->wakeup();
    element->setIsVisible(false);
    // The given ID is not taken over when the target cannot be found, and the calls above must
    // pass without effect.
    EXPECT_TRUE(element->getID().empty() && !element->getIsRunning());
    EXPECT_TRUE(harness.traced("Could not obtain a valid target! Will skip"));
}

// Dragging goes by taps and not by a held button: one tap picks the clip up, the next one puts it
// down.
class DraggableTest : public InteractiveTest {
protected:
    /// Picks up "a", to be carried over a floor that fills the stage.
    void pickUp(DragOptions options, const std::string& lockToCenter = "") {
        auto& floor = base->graphics();
        floor.beginFill(0);
        floor.drawRect(0, 0, 1280, 720);
        // The offset makes a change of parent visible: "a" is at (0, 0) in its home, and at (0,
        // 10) once the drag holder, which sits at the origin, has taken it.
        home->setY(10);
        home->addChild(a);
        base->addChild(home);
        options.dragHolder = base;
        // Both members refer to one object. They must be set before make(), which works on the
        // base member.
        element = draggable = create<DraggableInteractive>(std::move(options));
        make({{"target", "a"},
              {"destinationHolder", "b"},
              {"lockToCenter", lockToCenter},
              {"destination_over", "two"},
              {"destination_click", "three"}});
        a->setMouseChildren(false);
        subscriptions.push_back(element->subscribe<DraggableInteractiveEvent>(
            DraggableInteractiveEvent::DRAGGABLE_INTERACTIVE_EVENT, [this](auto& event) {
                diary.emplace_back(event.getAction());
                if (vetoes) {
                    event.preventDefault();
                }
            }));
        harness.tap(ON_A);
    }

    Point carryTo(Point point) {
        hover(point);
        harness.runFrames();
        // The result is where the clip's own origin lies on the stage, whatever its parent is at
        // the time.
        return a->localToGlobal({});
    }

    Ref<platform::Sprite> home = create<platform::Sprite>();
    Ref<DraggableInteractive> draggable;
    bool vetoes = false;
};

TEST_F(DraggableTest, IsCarriedByItsGripDroppedAndSentBackToWhereItBegan) {
    pickUp({});
    EXPECT_EQ(a->position(), (Point{0, 10}));
    // The clip was gripped at (20, 30) while its origin was at (0, 10), so the grip is (20, 20)
    // from its corner. At (350, 50) that puts the corner at (330, 30).
    EXPECT_EQ(carryTo(ON_B), (Point{330, 30}));
    EXPECT_EQ(b->currentFrame(), 11);
    harness.tap(ON_B);
    EXPECT_EQ(std::pair(a->parent().get(), b->currentFrame()),
              (std::pair<platform::DisplayObjectContainer*, int>(b.get(), 21)));
    // After the drop the clip belongs to "b" and no longer follows the pointer.
    EXPECT_EQ(carryTo(NOWHERE), (Point{330, 30}));

    harness.tap(ON_B);
    // A drop outside the destination sends the clip to its first home, not back to "b", where this
    // second drag began.
    harness.tap(NOWHERE);
    EXPECT_THAT(diary, ElementsAre("dragStart", "dragEnd", "dragStart", "dragReset"));
    EXPECT_EQ(a->parent(), home);
    EXPECT_EQ(a->position(), Point());
}

TEST_F(DraggableTest, StaysCarriedThroughAVetoAndSleepThenSnapsInPlace) {
    pickUp({.snapInPlace = Point{40, 25}}, "true");
    vetoes = true;
    harness.tap(NOWHERE);
    // Locked to its centre, the clip of 100 by 100 hangs 50 up and left of the pointer, so (600,
    // 600) gives (550, 550). It moves at all because the veto has kept the drop at NOWHERE from
    // ending the drag.
    EXPECT_EQ(carryTo({600, 600}), (Point{550, 550}));
    draggable->sleep();
    EXPECT_EQ(carryTo({700, 600}), (Point{550, 550}));
    draggable->wakeup();
    EXPECT_EQ(carryTo({700, 600}), (Point{650, 550}));
    harness.tap(ON_B);
    // The veto is still on, but a drop on the destination goes through, and the clip takes the
    // given place inside it.
    EXPECT_EQ(a->position(), (Point{40, 25}));

    harness.tap(ON_B);
    ASSERT_TRUE(draggable->getIsDragging());
    draggable->destroy();
    // Destroyed in the middle of a drag, the element must leave no callback behind in the shared
    // beacon, where it would run for a dead object.
    EXPECT_FALSE(EnterFrameBeacon::getInstance().hasCallbacks());
}

} // namespace
} // namespace zorbel::ui
