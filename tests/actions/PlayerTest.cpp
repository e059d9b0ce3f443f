/*
 * Runs timed actions over simulated frames and compares a diary of their events, the clips' frames
 * and the collected errors with what each scenario should leave behind. Most tests load actions
 * from XML with parse and then start them in one of two ways: the fixture's start takes effect at
 * once, while player->startAction queues the call until the next frame. Frames reach running
 * actions through the shared EnterFrameBeacon, so several tests end by checking that it has no
 * callbacks left. The last group drives the static Player functions, which build actions from
 * fields and take a callback for each run.
 */
#include "actions/Player.h"

#include "actions/ActionFixture.h"
#include "actions/EnterFrameBeacon.h"
#include "actions/timer/TimerActions.h"
#include "support/Singleton.h"

#include <fmt/core.h>

namespace zorbel::actions {
namespace {

using platform::Milliseconds;

using ActionPlayerTest = ActionFixture;

// PLAY and OTHER both claim the timeline of clip a, so starting one stops the other. Several tests
// depend on that conflict.
const std::string PLAY = R"(<play-mc id="play" target="a" startFrame="1" endFrame="4"/>)";
// The start frame is given as a label here and the end frame as a number, so both ways of naming a
// frame are used.
const std::string OTHER = R"(<play-mc id="other" target="a" startFrame="two" endFrame="13"/>)";

// Records the frame time of each tick and then runs an optional hook, which lets a test change the
// beacon's registrations from inside a dispatch.
struct Ticker : platform::Object {
    void tick(const FrameTick& frame) {
        times.push_back(frame.frameTime());
        // Calling an empty std::function throws, and the tickers without a hook leave it empty.
        if (onTick) {
            onTick();
        }
    }

    std::vector<Milliseconds> times;
    std::function<void()> onTick;
};

static_assert(test::MadeOnlyByInstance<EnterFrameBeacon>);

// The set of callbacks is fixed for the length of a frame. In frame 1 the hook removes one ticker
// and adds another, yet the removed one still gets frame 1 and the added one starts with frame 2.
TEST(EnterFrameBeaconTest, ChangesDuringAFrameCountFromTheNext) {
    test::Harness harness;
    auto& beacon = EnterFrameBeacon::getInstance();
    const auto first = create<Ticker>();
    const auto removed = create<Ticker>();
    const auto added = create<Ticker>();
    first->onTick = [&] {
        // The hook runs again in frame 2, when one ticker is already gone and the other already
        // present. The repeated calls change nothing, so added still has a single entry.
        beacon.removeCallback(removed.get(), &Ticker::tick);
        beacon.addCallback(added.get(), &Ticker::tick);
    };
    // The first ticker is registered twice but counts once: two frames give it two times, not
    // four.
    for (const auto& ticker : {first, first, removed}) {
        beacon.addCallback(ticker.get(), &Ticker::tick);
    }
    harness.runFrames(2);
    EnterFrameBeacon::destroy();
    // This third frame comes after the beacon is destroyed and must reach nobody, which keeps the
    // sizes checked below unchanged.
    harness.runFrames();

    ASSERT_EQ(first->times.size(), 2U);
    EXPECT_THAT(removed->times, ElementsAre(first->times[0]));
    EXPECT_THAT(added->times, ElementsAre(first->times[1]));
    EXPECT_EQ(EnterFrameBeacon::getInstance().frameTime(), platform::now());
}

// An empty id falls back to ID, and a filled id wins over ID. The first two actions therefore both
// claim w, and the first keeps it. The fourth is found under 1, so the text null counts as no id
// and gets a generated number.
TEST_F(ActionPlayerTest, TheFirstActionOfAnIdStaysRegistered) {
    parse(R"(<wait id="" ID="w"/><wait id="w" ID="ignored"/><wait/><wait id="null"/>)");
    const auto made = player->getXMLParser()->getActions();
    EXPECT_EQ(player->getAction("w"), made[0]);
    EXPECT_EQ(player->getAction("1"), made[3]);
    EXPECT_EQ(start(made[1]), nullptr);
    EXPECT_TRUE(harness.traced("ActionId: [w] is not registered. Therefore it can't be started."));
    // Unregistering goes by id, not by object: passing the refused duplicate removes the entry
    // that made[0] held under w.
    player->unregisterAction(made[1]);
    EXPECT_FALSE(player->isActionRegistered("w"));
}

// Queued calls run in order on the next frame, and one that fails does not hold up those behind
// it. The second call for play fails because the first has already started it, yet empty still
// starts and, having no items, completes in the same frame.
TEST_F(ActionPlayerTest, DeferredCallsRunInOrderAndSurviveAnError) {
    parse(PLAY + R"(<parallel id="empty"><items/></parallel><wait id="w" delay="500"/>)");
    // This call is made while the queue is being worked off, so it waits one more frame. That is
    // why w started shows up only after the second runFrames.
    once("empty", ActionEvent::COMPLETE, [&] { player->startAction("w"); });
    for (const auto* id : {"play", "play", "empty"}) {
        player->startAction(id);
    }
    EXPECT_THAT(diary, IsEmpty());
    harness.runFrames();
    EXPECT_THAT(takeDiary(), ElementsAre("play started", "empty started", "empty complete"));
    EXPECT_THAT(harness.takeFaults(),
                ElementsAre("Can't start an action that is not stopped. ActionId: [play], state: [1]"));
    harness.runFrames();
    EXPECT_THAT(takeDiary(), ElementsAre("w started"));
}

// The restart is queued while the action is finishing and must put it back among the driven
// actions. The listener works once, so the second completion does not start a third run and the
// count stays at 2.
TEST_F(ActionPlayerTest, AnActionThatDefersItsOwnRestartIsDrivenAgain) {
    parse(PLAY);
    once("play", ActionEvent::COMPLETE, [&] { player->startAction("play"); });
    start("play");
    harness.runFrames(10);
    EXPECT_EQ(count("play complete"), 2);
}

// A claim covers a target together with what is changed on it. The clip's timeline passes from
// play to other, which takes down the whole group including w. The tween claims alpha and y, so it
// stops down but leaves across, which moves x, running.
TEST_F(ActionPlayerTest, TheNewcomerStopsTheOldHolderAndItsGroup) {
    parse(OTHER + R"(<parallel id="group"><items>)" + PLAY + R"(<wait id="w" delay="900"/></items></parallel>
        <move id="across" target="a" destinationX="9"/><move id="down" target="a" destinationY="9"/>
        <tween id="tween" target="a" property="alpha y" end="0 5" duration="500"/>)");
    for (const auto* id : {"group", "across", "down"}) {
        start(id);
    }
    // Drops the entries of the three starts above, so that only the consequences of the two
    // newcomers are compared.
    diary.clear();
    start("other");
    start("tween");
    // An item inside a group leaves its end in the diary twice, the group itself once. The old
    // holder is stopped before the newcomer reports its start.
    EXPECT_THAT(diary, ElementsAre("play stopped", "play stopped", "w stopped", "w stopped", "group stopped",
                                   "other started", "down stopped", "tween started"));
    EXPECT_TRUE(runs("across"));
    EXPECT_TRUE(a->isPlaying());
}

// The end of an item in a group is heard twice. By the second time other already holds the clip,
// and releasing the claim then would take it from the wrong action. Starting play again proves
// that the claim is intact, since it must find and stop other.
TEST_F(ActionPlayerTest, AnEndHeardTwiceLeavesTheNextHoldersClaim) {
    parse(OTHER + R"(<parallel id="group"><items>)" + PLAY + "</items></parallel>");
    once("play", ActionEvent::COMPLETE, [&] { start("other"); });
    start("group");
    runOut("group");
    start("play");
    EXPECT_FALSE(runs("other"));
}

// The listener on the player also calls preventDefault, but play runs regardless. Its stop in the
// diary comes from other taking over the clip, before the listener on other cancels that start.
// The clip still shows frame 1, where play had put it.
TEST_F(ActionPlayerTest, OnlyAListenerOnTheActionCanVetoItsStart) {
    parse(PLAY + OTHER);
    const auto veto = [](platform::Event& event) { event.preventDefault(); };
    subscriptions.push_back(player->subscribe(ActionEvent::STARTED, veto));
    subscriptions.push_back(player->getAction("other")->subscribe(ActionEvent::STARTED, veto));
    start("play");
    start("other");
    EXPECT_THAT(diary, ElementsAre("play started", "play stopped", "other started", "other stopped"));
    EXPECT_EQ(a->currentFrame(), 1);
}

// Both starts happen inside a completion event, while the running actions are being walked
// through. The brief action completes within its own start, which is why its end comes before the
// group's start, and the group still runs through to its end.
TEST_F(ActionPlayerTest, WhatStartsDuringTheWalkIsFollowedAtOnce) {
    parse(PLAY + R"(<stop-mc id="brief" target="b" stopFrame="5"/>
        <sequential id="group"><items><play-mc id="item" target="b" startFrame="1" endFrame="3"/></items></sequential>)");
    once("play", ActionEvent::COMPLETE, [&] {
        start("brief");
        start("group");
    });
    start("play");
    harness.runFrames(10);
    EXPECT_THAT(diary, ElementsAre("play started", "play complete", "brief started", "brief complete", "group started",
                                   "item started", "item complete", "item complete", "group complete"));
    // Once nothing runs any more, the player must have taken itself off the beacon.
    EXPECT_FALSE(EnterFrameBeacon::getInstance().hasCallbacks());
}

// The item is started, stopped and started again before the walk that began it all is over. The
// last change has to win: if the stop outlived the second start, clip b would never reach frame 3.
TEST_F(ActionPlayerTest, AnItemThatStartsStopsAndStartsWithinOneWalkIsDriven) {
    parse(PLAY +
          R"(<sequential id="group"><items><play-mc target="b" startFrame="1" endFrame="3"/></items></sequential>)");
    once("play", ActionEvent::COMPLETE, [&] {
        start("group")->stop();
        start("group");
    });
    start("play");
    runOut("play");
    runOut("group");
    EXPECT_EQ(b->currentFrame(), 3);
}

// Binding new defaults stops what is running, forgets the parsed actions and drops queued calls,
// but keeps an action that was registered by hand.
TEST_F(ActionPlayerTest, NewDefaultsForgetTheOldActionsAndTheirCalls) {
    parse(PLAY + OTHER);
    const auto mine = create<WaitAction>("mine");
    player->registerAction(mine);
    start("other");
    player->startAction("play");
    bindTo(base);
    EXPECT_FALSE(player->isActionRegistered("other"));
    EXPECT_EQ(player->getAction("mine"), mine);

    // The new file uses the id play again. Two frames without a play started entry show that the
    // call queued before the change does not reach the new action of the same name.
    parse(PLAY);
    harness.runFrames(2);
    EXPECT_THAT(takeDiary(), ElementsAre("other started", "other stopped"));
    start("play");
    runOut("play");
    EXPECT_EQ(a->currentFrame(), 4);
}

// Destroying the player first makes the queued start and then stops the action, so the diary holds
// both entries although no frame has run.
TEST_F(ActionPlayerTest, DestroyMakesTheQueuedCallsAndLeavesAHarmlessPlayer) {
    parse(PLAY);
    const auto action = player->startAction("play");
    player->destroy();
    EXPECT_THAT(takeDiary(), ElementsAre("play started", "play stopped"));

    // A destroyed player and one that was never given defaults have to behave alike: every call is
    // accepted, and lookups by id or by action give null.
    for (const auto& idle : {player, create<ActionPlayer>()}) {
        idle->parseXML(platform::Xml::parse("<a><wait id='play'/></a>"));
        EXPECT_EQ(idle->startAction("play"), nullptr);
        EXPECT_EQ(idle->stopAction(action), nullptr);
        idle->unregisterAction(action);
        idle->sleep();
        idle->destroy();
    }
    // The action is still held here after its player is gone. Starting and resetting it must leave
    // it stopped, with nothing registered on the beacon.
    action->start();
    action->reset();
    EXPECT_TRUE(action->isStopped());
    EXPECT_FALSE(EnterFrameBeacon::getInstance().hasCallbacks());
}

// Repeats one scenario and destroys the player, or the action that sends the event, at the first
// event, then at the second, and so on. The file nests groups, loops and several kinds of action
// so that the destruction strikes in many different states.
TEST_F(ActionPlayerTest, AnyEventMayDestroyThePlayerOrTheActionThatSendsIt) {
    const std::string file = R"(<sequential id="all" loops="2"><items>
        <parallel loops="2"><items><play-mc target="a" startFrame="1" endFrame="2" loops="2"/><wait delay="40"/>
          <stop-mc target="b" stopFrame="3"/></items></parallel>
        <random-action loops="2"><move target="a" destinationX="5" duration="20"/></random-action>
        <bezier target="b" duration="20" orientToPath="true"><point x="3" y="4"/></bezier>
        <tween target="a" property="x" end="1"/><sound-play soundIDs="x" loops="2"/></items></sequential>)";
    for (const bool wholePlayer : {true, false}) {
        // The loop goes on while the last run reached its fatal event. If an undisturbed run sent
        // 40 events, the run with fatal 41 would hear 40, and the check 40 >= 41 would end the
        // loop. The last run is thus one without any destruction.
        for (int fatal = 1, heard = 1; heard >= fatal - 1; ++fatal) {
            player = create<ActionPlayer>();
            bindTo(base);
            parse(file);
            heard = 0;
            for (const auto* type : {"started", "complete", "loopEnded"}) {
                subscriptions.push_back(player->subscribe<ActionEvent>(type, [&](ActionEvent& event) {
                    // Testing for equality makes the destruction happen once per run, even though
                    // stopping may send further events and raise the count beyond fatal.
                    if (++heard == fatal) {
                        // A fresh player is put in place before the old one is destroyed, so the
                        // variable stays usable for the destroy call after the frames. The
                        // exchanged reference keeps the old player alive until its destroy
                        // returns.
                        wholePlayer ? std::exchange(player, create<ActionPlayer>())->destroy()
                                    : event.action()->destroy();
                    }
                }));
            }
            player->startAction("all");
            harness.runFrames(70);
            player->destroy();
            // The streamed number tells at which event the destruction left something running.
            ASSERT_FALSE(a->isPlaying() || EnterFrameBeacon::getInstance().hasCallbacks()) << fatal;
            ASSERT_THAT(harness.playingChannels(), IsEmpty()) << fatal;
        }
    }
}

// Pairs a faulty file with a part of the expected message. The message must also carry the id in
// brackets, so that the author of a file can find the element. For example, property "x y" with
// end "1" names two properties but one value, and is refused for the count.
TEST_F(ActionPlayerTest, AMalformedFileIsRefusedWithTheIdAtFault) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(<jump id="bad"/>)", "Unknown action type[jump]!"},
        {R"(<parallel id="bad"><items>words</items></parallel>)", "Unknown action type[words]!"},
        {R"(<parallel id="bad"/>)", "<items>"},
        {R"(<play-mc ID="bad" target="a.missing"/>)", "missing"},
        {R"(<sequential id="bad"><items><start-action actionID="later"/></items></sequential>)", "valid function"},
        {R"(<random-action id="bad" actions="nobody"/>)", "You must provide a valid action!"},
        {R"(<tween id="bad" target="a" property="x y" end="1"/>)", "Invalit parameters in count in xml id=bad"},
        {R"(<tween id="bad" target="a" property="hue" end="1"/>)", "Property hue not found"},
        {R"(<tween id="bad" target="a" property="x x" end="1 2"/>)", "already registered"},
        {R"(<bezier id="bad" target="a"><point x="1"/></bezier>)", "A point must"},
        {R"(<sound-sync id="bad" queueID="q"/>)", "SoundSyncManager"},
        {R"(<parallel id="bad"><items/><completeParameter completeOn="actionID" target="ghost"/></parallel>)", "ghost"},
    };
    for (const auto& faulty : cases) {
        // The valid action stands ahead of the faulty one, so a file that fails halfway must not
        // leave it registered.
        EXPECT_THAT([&] { parse(PLAY + faulty.first); },
                    testing::ThrowsMessage<platform::Error>(AllOf(HasSubstr(faulty.second), HasSubstr("[bad]"))));
        EXPECT_FALSE(player->isActionRegistered("play"));
    }
    // The next parse that succeeds registers play, although its own text is empty: actions made
    // before the error are held back, not lost.
    parse("");
    EXPECT_TRUE(player->isActionRegistered("play"));
}

// A new element name gets its own parser, while a registration under a built-in name such as
// play-mc has no effect. Unregistering needs the name alone, after which the element is unknown
// again.
TEST_F(ActionPlayerTest, CustomElementsExtendTheLanguageButReplaceNothing) {
    player->registerCustomParseXML({"pause", WaitAction::parseFromXML});
    player->registerCustomParseXML({"play-mc", WaitAction::parseFromXML});
    parse(PLAY + R"(<pause id="p" delay="100"/>)");
    EXPECT_TRUE(refCast<WaitAction>(player->getAction("p")));
    EXPECT_FALSE(refCast<WaitAction>(player->getAction("play")));
    player->unregisterCustomParseXML({"pause"});
    EXPECT_THROW(parse("<pause/>"), platform::Error);
}

/// The idle life of one duck: a random pause out of ten, then a random animation out of five, for ever.
std::string duckActions(int duck) {
    // Zero loops means repeating without end. With bPit set, the random action goes through its
    // whole list before repeating an entry, which the narrow tolerance at the end of the duck test
    // relies on.
    std::string text = fmt::format(R"(<sequential ID="idle{}" loops="0"><items><random-action bPit="true">)", duck);
    for (const int delay : {100, 200, 300, 450, 500, 800, 1100, 1400, 1700, 2000}) {
        text += fmt::format(R"(<wait delay="{}"/>)", delay);
    }
    text += R"(</random-action><random-action bPit="true">)";
    for (int idle = 1; idle <= 5; ++idle) {
        // An animation ends just before the next label, so the fifth one needs a label idle_6 to
        // exist in the clip.
        text += fmt::format(R"(<play-mc ID="idle{0}_{1}" target="ph{0}.duck" parseOnStart="always"
                                        startFrame="idle_{1}" endBeforeFrame="idle_{2}"/>)",
                            duck, idle, idle + 1);
    }
    return text + "</random-action></items></sequential>";
}

// Runs ten endless sequences side by side and interrupts them with sleep at many different points.
// Sleep must freeze both clips and diary, and the totals must match the time awake.
TEST_F(ActionPlayerTest, TenDucksIdleWithoutEndThroughSleepAndWakeUp) {
    std::string labels;
    std::string holders;
    for (int n = 1; n <= 10; ++n) {
        // Labels lie 20 frames apart: idle_1 is at frame 1, idle_2 at 21 and idle_6 at 101. The
        // five animations therefore cover frames 1 to 100 of the 200.
        labels += fmt::format(R"(<label name="idle_{}" frame="{}"/>)", n, n * 20 - 19);
        holders += fmt::format(R"(<place name="ph{}" symbol="holder"/>)", n);
    }
    const auto pond = test::movieFrom(fmt::format(R"(<symbol name="pond">{}</symbol>
        <symbol name="holder"><place name="duck" symbol="duck"/></symbol><symbol name="duck" frames="200">{}</symbol>)",
                                                  holders, labels));
    bindTo(pond);
    std::vector<Ref<MovieClip>> ducks;
    for (int n = 1; n <= 10; ++n) {
        ducks.push_back(pond->member<MovieClip>(fmt::format("ph{}", n))->member<MovieClip>("duck"));
        // Halts the clip's own playback, so that its frame changes through the actions alone.
        ducks.back()->stop();
        parse(duckActions(n));
        player->startAction(fmt::format("idle{}", n));
    }
    const auto frames = [&] {
        std::vector<int> shown;
        std::ranges::transform(ducks, std::back_inserter(shown), &MovieClip::currentFrame);
        return shown;
    };
    for (int round = 0; round < 40; ++round) {
        // The length grows by one frame per round, which moves the sleep to different moments of
        // the pauses and animations.
        harness.runFrames(50 + round);
        const auto before = frames();
        const auto entries = diary.size();
        // The sleep is longer than the longest pause of 2000 ms, so a pause that went on counting
        // would end here and show up in the diary.
        sleepFor(2500ms);
        ASSERT_EQ(frames(), before);
        ASSERT_EQ(diary.size(), entries);
        // The fifth animation stops before label idle_6 at frame 101, so no duck may show a frame
        // beyond 100.
        ASSERT_THAT(before, testing::Each(testing::Le(100)));
    }
    // About 93 s awake, at about 1.5 s a turn and with every animation once in five turns.
    for (int n = 1; n <= 10; ++n) {
        // The rounds add up to 2780 frames, about 30 a second. A turn takes the mean pause of 855
        // ms plus 20 frames or 0.67 s, and 93 s divided by 1.52 s gives 61.
        EXPECT_NEAR(static_cast<double>(count(fmt::format("idle{} loopEnded", n))), 61, 4) << n;
        for (int idle = 1; idle <= 5; ++idle) {
            EXPECT_NEAR(static_cast<double>(count(fmt::format("idle{}_{} complete", n, idle))), 12, 1) << n;
        }
    }
}

// Gives the tests of the static Player functions a callback that writes to the same diary.
class FactoryTest : public ActionFixture {
protected:
    Player::Callback noting(const std::string& name) {
        // The name is captured by value because the callback runs long after the call that made it
        // has returned.
        return [this, name](const ActionEvent& event) { diary.push_back(name + " " + event.type()); };
    }
};

// Actions can be made from plain fields without XML, but groups cannot. The same sound action that
// is refused first works once setDefaults has supplied the sounds.
TEST_F(FactoryTest, MakesActionsFromFieldsAndCallsBackOnce) {
    using platform::Dictionary;
    const platform::Array points{Dictionary{{"x", 10}, {"y", 20}}};
    Player::start("bezier", {{{"id", "fly"}, {"duration", 100}, {"point", points}}, a}, noting("fly"));
    EXPECT_THAT([] { Player::createAction("sound-play", {}); }, failsWith("You must set the SoundManager"));
    EXPECT_THAT([] { Player::createAction("parallel", {}); }, failsWith("Unknown action type[parallel]!"));
    // Five times the duration of 100 ms leaves room for a second report, and the diary shows that
    // none comes.
    harness.runFor(500ms);
    EXPECT_EQ(a->position(), (platform::Point{10, 20}));

    Player::setDefaults(nullptr, sounds);
    Player::start("sound-play", {{{"soundIDs", "x"}}}, noting("sound"));
    harness.runFor(500ms);
    EXPECT_THAT(diary, ElementsAre("fly complete", "sound complete"));
}

// A restart replaces the callback of the run it cuts short, so cut short never reports. The
// callback given from inside a completion belongs to the next run and must survive the end of the
// current one.
TEST_F(FactoryTest, EveryRunKeepsTheCallbackThatItWasGiven) {
    Player::start("wait", {{{"id", "w"}, {"delay", 100}}}, noting("cut short"));
    Player::playAction("w", [&](const ActionEvent& event) {
        noting("restarted")(event);
        Player::playAction("w", noting("replayed"));
    });
    harness.runFor(500ms);
    EXPECT_THAT(diary, ElementsAre("restarted complete", "replayed complete"));
}

// A callback reports completion only. The delay of left is 100 ms, yet it is still running after
// 500 ms because the sleep holds it, and the destruction right after waking comes before it can
// finish.
TEST_F(FactoryTest, StoppingRemovingAndDestroyingReportNothing) {
    for (const auto* id : {"stopped", "removed", "left"}) {
        Player::start("wait", {{{"id", id}, {"delay", 100}}}, noting(id));
    }
    Player::stopAction("stopped");
    Player::removeAction("removed");
    Player::sleep();
    harness.runFor(500ms);
    EXPECT_EQ(Player::getAction("removed"), nullptr);
    EXPECT_TRUE(Player::getIsActionStarted("left"));
    Player::wakeUp();
    Player::destroy();
    harness.runFor(500ms);
    EXPECT_EQ(Player::playAction("stopped"), nullptr);
    EXPECT_THAT(diary, IsEmpty());
}

} // namespace
} // namespace zorbel::actions
