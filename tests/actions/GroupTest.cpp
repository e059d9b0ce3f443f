/*
 * Runs parallel, sequential, random and start-action groups and checks how long they last, what
 * they report and what they leave running. Most tests parse a few XML elements into the fixture's
 * player, start one by id, let the harness move time on, and then read the diary. Waits of known
 * length serve as items, so an expected time is a sum or a maximum of their delays. Two tests
 * build their objects directly instead, for the editing of items and for group conditions. Loops
 * of "0" stand for an endless run throughout.
 */
#include "actions/ActionFixture.h"
#include "actions/group/GroupActions.h"
#include "actions/group/GroupConditions.h"
#include "actions/timer/TimerActions.h"

namespace zorbel::actions {
namespace {

using GroupTest = ActionFixture;

// The two delays differ so much that the way of combining them shows in the time: 1000 ms side by
// side, 1100 ms in a row.
const std::string WAITS = R"(<wait id="short" delay="100"/><wait id="long" delay="1000"/>)";
const std::string BOTH = R"(<items><doAction id="short"/><doAction id="long"/></items>)";

// The time of a row follows from its items. Three parallel loops take 3 x 1000 ms, two sequential
// ones 2 x 1100 ms. The last loop ends in "complete", so three loops give two "loopEnded". A
// completeParameter can cut a cycle short, as 500 ms does here without a "loopEnded", or hold it
// open, as 2000 ms does for 1100 ms of items. With an advanceParameter of 400 ms both items take
// that long, hence 2 x 2 x 400 = 1600 ms.
TEST_F(GroupTest, AGroupLastsAsItsItemsLoopsAndConditionsSay) {
    struct Case {
        std::string element;
        platform::Milliseconds time;
        int shortRuns;
        int loopsEnded;
    };
    // The parallel group starts "short" only once, because it is already running when its second
    // item comes up; the sequence runs it twice. "x" is the id of a sound and not of an action, so
    // that item adds no time.
    const std::string twice = R"(<items><doAction id="short"/><doAction id="short"/><doAction id="x"/></items>)";
    const std::vector<Case> cases{
        {R"(<parallel id="g" loops="3">)" + BOTH + "</parallel>", 3000ms, 3, 2},
        {R"(<sequential id="g" loops="2">)" + BOTH + "</sequential>", 2200ms, 2, 1},
        {R"(<parallel id="g">)" + twice + "</parallel>", 100ms, 1, 0},
        {R"(<sequential id="g">)" + twice + "</sequential>", 200ms, 2, 0},
        {R"(<parallel id="g" loops="2">)" + BOTH +
             R"(<completeParameter completeOn="interval" target="500"/></parallel>)",
         1000ms, 2, 0},
        {R"(<parallel id="g">)" + BOTH + R"(<completeParameter completeOn="actionID" target="short"/></parallel>)",
         100ms, 1, 0},
        {R"(<sequential id="g">)" + BOTH + R"(<completeParameter completeOn="interval" target="2000"/></sequential>)",
         2000ms, 1, 0},
        {R"(<sequential id="g" loops="2">)" + BOTH +
             R"(<advanceParameter advanceOn="interval" target="400"/></sequential>)",
         1600ms, 2, 1},
        {R"(<start-action id="g" actionID="short" loops="3"/>)", 300ms, 3, 2},
        {R"(<start-action id="g" actionID="short" loops="3" sync="false"/>)", 0ms, 1, 0},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.element);
        bindTo(base);
        parse(WAITS + expected.element);
        diary.clear();
        start("g");
        EXPECT_THAT(runOut("g"), about(expected.time, 4));
        // The group's own end has to be the last entry, so the items that it cuts short must
        // report before it does.
        EXPECT_EQ(diary.back(), "g complete");
        EXPECT_EQ(count("short started"), expected.shortRuns);
        EXPECT_EQ(count("g loopEnded"), expected.loopsEnded);
        EXPECT_FALSE(runs("long"));
    }
}

TEST_F(GroupTest, NothingMoreStartsOnceAListenerHasEndedTheGroup) {
    // A row holds the group, the action whose event is listened to, and the type of that event.
    // The moments chosen are those at which a group is about to start something else: the next
    // item, the next loop, or a new cycle after its condition has stopped "long".
    const std::vector<std::array<std::string, 3>> cases{
        {R"(<parallel id="g">)" + BOTH + "</parallel>", "short", "started"},
        {R"(<sequential id="g">)" + BOTH + "</sequential>", "short", "complete"},
        {R"(<parallel id="g" loops="0">)" + BOTH + "</parallel>", "g", "loopEnded"},
        {R"(<sequential id="g" loops="0">)" + BOTH + "</sequential>", "g", "loopEnded"},
        {R"(<parallel id="g" loops="0">)" + BOTH +
             R"(<completeParameter completeOn="interval" target="500"/></parallel>)",
         "long", "stopped"},
        {R"(<start-action id="g" actionID="short" loops="0"/>)", "g", "loopEnded"},
        {R"(<random-action id="g" actions="short,long" loops="0"/>)", "g", "loopEnded"},
    };
    for (const auto& [element, sender, type] : cases) {
        for (const bool destroys : {false, true}) {
            bindTo(base);
            parse(WAITS + element);
            const auto group = player->getAction("g");
            once(sender, type, [&] { destroys ? group->destroy() : group->stop(); });
            start("g");
            // Three seconds are longer than a whole cycle of these groups, so one that carried on
            // by mistake would show up in the diary.
            harness.runFor(3s);
            const auto end = std::ranges::find(diary, "g stopped");
            ASSERT_NE(end, diary.end()) << element;
            EXPECT_THAT(std::vector(end, diary.end()), testing::Each(Not(HasSubstr("started")))) << element;
            diary.clear();
        }
    }
}

// The item ends after 200 ms, and its listener restarts the group before that group has dealt with
// the end. The new run needs its own 200 ms, which makes 400 in all. If the old end were credited
// to the new run, the time would be about 200.
TEST_F(GroupTest, ARunBegunByAListenerOfAnItemsEndLastsItsFullTime) {
    parse(R"(<wait id="item" delay="200"/>
        <parallel id="group"><items><doAction id="item"/></items></parallel>
        <start-action id="starter" actionID="item"/>)");
    for (const std::string id : {"group", "starter"}) {
        // The group still counts as running at this moment, so without stopIfRunning the call
        // would not ask for a new run.
        once("item", ActionEvent::COMPLETE,
             [&] { player->startAction(id, {.callLater = false, .stopIfRunning = true}); });
        start(id);
        EXPECT_THAT(runOut(id), about(400ms, 2)) << id;
        EXPECT_FALSE(runs("item"));
    }
}

// An endless loop over something that takes no time would never return from start(). Such actions
// have to warn and complete within the call, which is why the diary is read without running a
// frame. "mixed" may go on, since one of its two candidates takes 50 ms.
TEST_F(GroupTest, AnEndlessActionWithNothingToDoWarnsAndCompletes) {
    parse(R"(<wait id="instant"/><sound-play id="silence" soundIDs="unknown" loops="0"/>
        <parallel id="parallel" loops="0"><items><doAction id="instant"/></items></parallel>
        <sequential id="sequence" loops="0"><items><doAction id="instant"/></items></sequential>
        <start-action id="starter" actionID="instant" loops="0"/>
        <random-action id="mixed" loops="0" bPit="true"><doAction id="instant"/><wait delay="50"/></random-action>)");
    for (const std::string id : {"silence", "parallel", "sequence", "starter"}) {
        start(id);
        EXPECT_EQ(diary.back(), id + " complete");
        EXPECT_TRUE(harness.traced("[WARNING] Action[" + id + "] is endless"));
    }
    start("mixed");
    harness.runFor(10s);
    EXPECT_TRUE(runs("mixed"));
}

// Fifty instant cycles complete normally, while 999999 are broken off inside start() with a trace.
// A limit on such cycles must therefore lie between the two.
TEST_F(GroupTest, CyclesThatTakeNoTimeAreStoppedBeforeTheyFillTheStack) {
    parse(R"(<wait id="instant"/><start-action id="few" actionID="instant" loops="50"/>
        <start-action id="many" actionID="instant" loops="999999"/>)");
    start("many");
    EXPECT_FALSE(runs("many"));
    EXPECT_TRUE(harness.traced("follows too many cycles"));
    start("few");
    EXPECT_EQ(diary.back(), "few complete");
}

// Nine frames are about 300 ms, so two rounds serve 600 of the 1000 ms and leave 400. The two
// sleeps of 5 s must not count, and the second must not wipe out what was served before the first.
// The inner wait of 9000 ms leaves the interval as the only thing that can end "g".
TEST_F(GroupTest, TimeServedCountsThroughAnyNumberOfSleeps) {
    parse(WAITS + R"(<parallel id="g"><items><wait delay="9000"/></items>
                     <completeParameter completeOn="interval" target="1000"/></parallel>)");
    for (const auto* id : {"g", "long"}) {
        start(id);
        for (int sleeps = 0; sleeps < 2; ++sleeps) {
            harness.runFrames(9);
            sleepFor(5s);
        }
        EXPECT_THAT(runOut(id), about(400ms)) << id;
    }
}

TEST_F(GroupTest, EveryRunOfALoopingStarterIsDrivenAndPutToSleep) {
    parse(R"(<move id="slide" target="a" destinationX="90" duration="300"/>
             <start-action id="starter" actionID="slide" loops="3"/>)");
    start("starter");
    // Sixteen frames are a little over 500 ms, which falls in the second of three runs of 300 ms.
    // The sleep thus tests a run that the starter began by itself, and x must lie well between 0
    // and 90.
    harness.runFrames(16);
    const double x = a->x();
    sleepFor(2s);
    EXPECT_EQ(a->x(), x);
    EXPECT_NEAR(x, 45, 30);
    runOut("starter");
    EXPECT_EQ(count("slide complete"), 3);
    EXPECT_THROW(player->getAction("starter")->pause(), platform::Error);

    start("starter");
    // Stopping the action that is followed ends the starter as stopped, and no further loop
    // begins.
    player->stopAction("slide", {.callLater = false});
    EXPECT_EQ(diary.back(), "starter stopped");
}

TEST_F(GroupTest, ARunRestartedAfterItsActionLeftThePlayerIsStillFollowed) {
    // The sequence ends on a timer, between frames, so the player has let go of it before the starter restarts it.
    parse(R"(<sequential id="seq"><items><move id="slide" target="a" destinationX="90" duration="100"/>
                 <wait delay="300"/></items></sequential>
             <start-action id="starter" actionID="seq" loops="3"/>)");
    start("starter");
    // Three runs of 100 + 300 ms. Six frames of tolerance cover the timers and moves that follow
    // one another.
    EXPECT_THAT(runOut("starter"), about(1200ms, 6));
    EXPECT_EQ(diary.back(), "starter complete");

    start("starter");
    // 550 ms is 150 ms into the second run, when the move is over and the wait is under way. Of
    // the 1200 ms, 650 are left after the sleep.
    harness.runFor(550ms);
    sleepFor(5s);
    EXPECT_TRUE(runs("starter"));
    EXPECT_THAT(runOut("starter"), about(650ms, 6));
}

TEST_F(GroupTest, ABottomlessDrawGivesEveryCandidateItsTurn) {
    parse(
        R"(<wait id="p"/><wait id="q"/><random-action id="r" actions="p; q nobody" bPit="true"><wait id="s"/></random-action>)");
    for (int pass = 1; pass <= 10; ++pass) {
        start("r");
        // The first draw has already used up one candidate. Without the reset, two would be left
        // for the three draws below, and the third draw could repeat one. Ten passes keep a lucky
        // order from hiding that. "nobody" names no action and takes up no turn.
        player->getAction("r")->reset();
        diary.clear();
        for (int draw = 0; draw < 3; ++draw) {
            start("r");
        }
        EXPECT_THAT(diary, testing::IsSupersetOf({"p started", "q started", "s started"}));
    }
}

TEST_F(GroupTest, ASequenceCanBeAdvancedByHand) {
    parse(WAITS + R"(<sequential id="free">)" + BOTH + R"(</sequential>
        <sequential id="stepped">)" +
          BOTH + R"(<advanceParameter advanceOn="advanceStep"/></sequential>)");
    // Advancing by hand works without an advanceParameter too: "short" is ended early and "long"
    // starts at once.
    refCast<SequenceAction>(start("free"))->advance();
    EXPECT_TRUE(runs("free") && runs("long") && !runs("short"));
    runOut("free");

    const auto stepped = refCast<SequenceAction>(start("stepped"));
    harness.runFor(500ms);
    // One of the two comes from "free", so an item passed over by advance() is reported as
    // complete, not as stopped. In "stepped" the item is over after 100 ms, but "long" still waits
    // for the call.
    EXPECT_EQ(count("short complete"), 2);
    EXPECT_FALSE(runs("long"));
    stepped->advance();
    EXPECT_TRUE(runs("long"));
    // Advancing past the last item completes the sequence.
    stepped->advance();
    EXPECT_EQ(diary.back(), "stepped complete");
}

TEST_F(GroupTest, ItemsCanBeRearrangedOnlyWhileItIsStopped) {
    const Ref<IAction> p = create<WaitAction>("p");
    const Ref<IAction> q = create<WaitAction>("q");
    const Ref<IAction> r = create<WaitAction>("r");
    const auto group = create<SequenceAction>("g");
    // An index outside the list is tolerated: removing from an empty group does nothing, and
    // adding at 99 below appends.
    group->removeItemAt(-1);
    group->addItemAt(p, -3);
    group->addItemAt(q, -5);
    group->addBeforeItem(p, r);
    group->addAfterItem(r, q);
    group->addItemAt(q, 99);
    EXPECT_THAT(group->items(), ElementsAre(q, r, p, q));
    // Only the first q goes, which leaves r, p, q. The index -2 then counts from the end and takes
    // out p.
    group->removeItem(q);
    group->removeItemAt(-2);
    EXPECT_THAT(group->items(), ElementsAre(r, q));
    EXPECT_THAT([&] { group->addItem(nullptr); }, failsWith("ArgumentError item should be IAction"));
    group->start();
    EXPECT_THROW(group->addItem(p), platform::IllegalOperationError);
}

TEST_F(GroupTest, AMacroIsMetByAnyOrAllOfItsConditionsAgainAndAgain) {
    // In 2200 ms the condition of 330 ms is met six times and sets the pace when any will do. When
    // all are needed, the one of 990 ms sets it, and two rounds fit.
    for (const auto& [match, expected] :
         {std::pair(MacroGroupCondition::MATCH_ANY, 6), std::pair(MacroGroupCondition::MATCH_ALL, 2)}) {
        const auto macro = create<MacroGroupCondition>(match);
        macro->addSubCondition(create<IntervalGroupCondition>(330ms));
        macro->addSubCondition(create<IntervalGroupCondition>(990ms));
        int met = 0;
        const auto subscription = macro->subscribe(platform::Event::COMPLETE, [&](auto&) { ++met; });
        macro->start();
        harness.runFor(2200ms);
        EXPECT_EQ(met, expected);
        // Being met does not end the macro: it is still running, so a second start is refused.
        EXPECT_THROW(macro->start(), platform::IllegalOperationError);
    }
}

} // namespace
} // namespace zorbel::actions
