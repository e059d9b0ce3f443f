/*
 * Checks the single kinds of action, namely clip playback, movement along lines and curves,
 * tweens, sounds and function calls, together with the easing equations and the animation manager.
 * The action tests mostly parse an XML element into the fixture's player, run a counted number of
 * frames and compare the clip, the diary or the sounds played with values worked out by hand.
 * Frames are about 33 ms apart and the first one shows time 0, so 16 frames reach 500 ms. Several
 * tables reuse the same clip from row to row, so what one row leaves behind can matter to the
 * next.
 */
#include "actions/ActionFixture.h"
#include "actions/animation/AnimationManager.h"
#include "actions/motion/MoveAction.h"
#include "actions/motion/TweenAction.h"
#include "actions/sound/SoundActions.h"
#include "actions/timer/TimerActions.h"
#include "platform/display/Stage.h"
#include "sound/soundsync/SoundSyncManager.h"

namespace zorbel::actions {
namespace {

using platform::Point;

class ClipActionTest : public ActionFixture {
protected:
    /// The frames that "a" shows, from the action's start to its end.
    std::vector<int> framesOf(const std::string& attributes) {
        // The first entry is what the clip shows right after the start, before a frame has run,
        // and the last is what it shows when the action has ended. The cap of 99 keeps an action
        // that does not end from hanging the test.
        bindTo(base);
        parse("<play-mc id='play' target='a' " + attributes + "/>");
        start("play");
        std::vector<int> frames{a->currentFrame()};
        while (runs("play") && frames.size() < 99) {
            harness.runFrames();
            frames.push_back(a->currentFrame());
        }
        return frames;
    }
};

TEST_F(ClipActionTest, PlaysExactlyTheFramesAskedFor) {
    // The order of the rows matters: the second has no startFrame and begins at 13, where the
    // first left the clip. An endBeforeFrame of "three", frame 21, ends at 20, and an unknown
    // label plays to the last frame. Where both ends are given, endFrame wins, but with
    // parseOnStart endBeforeFrame does. An end that lies before the start is played backwards.
    const std::vector<std::pair<std::string, std::vector<int>>> cases{
        {"startFrame='two' endFrame='13'", {11, 12, 13}},
        {"endFrame='15' loops='2'", {13, 14, 15, 13, 14, 15}},
        {"startFrame='28'", {28, 29, 30}},
        {"startFrame='28' endBeforeFrame='unknown'", {28, 29, 30}},
        {"startFrame='18' endBeforeFrame='three'", {18, 19, 20}},
        {"startFrame='18' endBeforeFrame='three' endFrame='19'", {18, 19}},
        {"startFrame='18' endBeforeFrame='three' endFrame='19' parseOnStart='true'", {18, 19, 20}},
        {"startFrame='13' endFrame='two' loops='2'", {13, 12, 11, 11, 12, 11, 11}},
        {"startFrame='13' endFrame='ev:midway'", {13, 14, 15}},
    };
    for (const auto& [attributes, frames] : cases) {
        EXPECT_EQ(framesOf(attributes), frames) << attributes;
        EXPECT_FALSE(a->isPlaying());
    }
}

TEST_F(ClipActionTest, OnlyAlwaysLooksForItsTargetAgain) {
    parse(
        R"(<play-mc id="once" target="c" parseOnStart="true"/><play-mc id="always" target="c" parseOnStart="always"/>)");
    EXPECT_THAT([&] { start("once"); },
                failsWith("Can't start a MCPlayAction that has no valid target! ActionId: [once]."));
    // "c" is first a and then b. "once" keeps the clip that it found first, so a goes on playing,
    // while "always" moves over to b. If "once" looked again, nothing would keep a playing.
    for (const auto& clip : {a, b}) {
        base->setMember("c", clip);
        for (const auto* id : {"once", "always"}) {
            player->startAction(id, {.callLater = false, .stopIfRunning = true});
        }
    }
    EXPECT_TRUE(runs("once") && a->isPlaying() && b->isPlaying());
}

TEST_F(ClipActionTest, AStopWaitsForItsChildren) {
    // "late" is there as soon as the clip reaches frame 11, but its child "extra" is not, so the
    // action must stay running until the test adds one.
    parse(R"(<stop-mc id="stop" target="a" stopFrame="two" children="late;late.extra"/>)");
    start("stop");
    harness.runFrames(3);
    EXPECT_EQ(a->currentFrame(), 11);
    EXPECT_TRUE(runs("stop"));
    a->member<MovieClip>("late")->setMember("extra", create<MovieClip>());
    harness.runFrames();
    EXPECT_EQ(diary.back(), "stop complete");
}

using MotionTest = ActionFixture;

TEST_F(MotionTest, AMoveEasesOnlyItsAxesAndLosesNothingToSleep) {
    parse(R"(<move id="m" target="a" beginX="100" destinationX="+=50" destinationY="+=abc" easing="Quad.easeIn"/>)");
    start("m");
    // "+=abc" is no number, so the move leaves y alone, and this value set during the run must
    // survive to the end.
    a->setY(7);
    harness.runFrames(10);
    sleepFor(3s);
    harness.runFrames(6);
    // The 16 frames make half of a run of 1000 ms. Quad.easeIn has then covered a quarter of the
    // way: 100 + 50 x 0.25 = 112.5. The 3 s of sleep add nothing.
    EXPECT_NEAR(a->x(), 112.5, 0.1);
    EXPECT_THAT(runOut("m"), about(500ms));
    EXPECT_EQ(a->position(), (Point{150, 7}));
}

// The begin is fixed at 50 by the first start. The second start puts the clip back there from 500,
// and "-=20" still leads to 30, even with parseOnStart set to "always". An unknown easing is
// traced and the move runs all the same, for 1000 ms as a move without a duration does.
TEST_F(MotionTest, AMoveSettlesItsBeginAtItsFirstStartOnly) {
    parse(R"(<move id="m" target="a" destinationX="-=20" duration="10" parseOnStart="always" easing="No.such"/>)");
    EXPECT_TRUE(harness.traced("Could not set easing function !"));
    for (const double x : {50, 500}) {
        a->setX(x);
        start("m");
        EXPECT_EQ(a->x(), 50);
        EXPECT_THAT(runOut("m"), about(1000ms, 2));
        EXPECT_EQ(a->x(), 30);
    }
}

TEST_F(MotionTest, AMoveIsAimedAnewFromWhereItsTargetStands) {
    const auto move = create<MoveAction>("move", a, MoveCoordinates(), 1500ms);
    player->registerAction(move);
    for (const double x : {-1280, 0}) {
        const double from = a->x();
        // New coordinates without a begin make the move set out from where the clip now is, so the
        // second round goes from -1280 to 0 without a jump at its start. They are refused while
        // the move is running.
        move->parseCoordinates({.destinationX = x});
        start("move");
        EXPECT_EQ(a->x(), from);
        EXPECT_THROW(move->parseCoordinates(), platform::IllegalOperationError);
        runOut("move");
        EXPECT_EQ(a->x(), x);
    }
}

TEST_F(MotionTest, ACurveTakesItsShapeFromItsPoints) {
    struct Case {
        std::string flags;
        Point midway;
        double rotation;
    };
    // All three are taken at half time. With the clip's place (0, 0) as start, the middle point
    // only attracts the curve: y = 0.5 x 100 = 50. With throughPoints the curve passes through it.
    // With ignoreMCStartPoint two points remain, a straight line from (100, 100) to (200, 0),
    // whose direction is -45 degrees.
    const std::vector<Case> cases{{"", {100, 50}, 0},
                                  {"throughPoints='true'", {100, 100}, 0},
                                  {"ignoreMCStartPoint='true' orientToPath='true'", {150, 50}, -45}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.flags);
        a->setPosition({});
        bindTo(base);
        parse("<bezier id='c' target='a' " + expected.flags +
              "><point x='100' y='100'/><point x='200' y='0'/></bezier>");
        start("c");
        harness.runFrames(16);
        EXPECT_LT((a->position() - expected.midway).length(), 0.5);
        EXPECT_NEAR(a->rotation(), expected.rotation, 1e-6);
        runOut("c");
        EXPECT_EQ(a->position(), (Point{200, 0}));
    }
}

TEST_F(MotionTest, ACurveEndsWhenItsTimeIsUpWhateverTheEasing) {
    parse(R"(<bezier id="c" target="a"><point x="9" y="9"/></bezier><bezier id="point" target="b"/>)");
    // This equation is at its end value from the first moment, and Back.easeIn first runs
    // backwards. Neither may change when the curve ends, so the end must depend on time and not on
    // the place reached.
    const Easing early = [](double, double begin, double change, double) { return begin + change; };
    for (const Easing equation : {easing::find("Sine.easeIn"), easing::find("Back.easeIn"), early}) {
        player->getAction("c")->setEasing(equation);
        start("c");
        EXPECT_THAT(runOut("c"), about(1000ms, 2));
    }
    EXPECT_THAT([&] { start("point"); }, failsWith("A curve needs at least two points! ActionId: [point]."));
}

TEST_F(MotionTest, ATweenReadsItsValuesAgainstTheTarget) {
    // Starts and ends are read against the values that the target has at the start. With x = 10,
    // "+=1" starts at 11, and "*=2" ends at 20, not 22; with y = 20, "-=50" ends at -30 although y
    // starts at 5. Properties without a start value begin where they are.
    parse(R"(<tween id="t" target="a" parseOnStart="true" property="x, y;alpha scaleX rotation" start="+=1;5"
                    end="*=2 -=50 =0.5 3 x=5" duration="300"/>)");
    a->setPosition({10, 20});
    a->setRotation(30);
    const auto tween = refCast<TweenAction>(start("t"));
    EXPECT_EQ(a->position(), (Point{11, 5}));
    EXPECT_TRUE(tween->isHandling({"x", "alpha"}) && !tween->isHandling({"x", "width"}));
    // Starting it again must not read the relative values a second time: x is now 11, and "*=2"
    // would then lead to 22.
    start("t");
    // Halfway through the 300 ms, scaleX stands between 1 and 3, at 2, and 150 ms remain.
    tween->skipTo(150);
    EXPECT_DOUBLE_EQ(a->scaleX(), 2);
    EXPECT_THAT(runOut("t"), about(150ms));
    EXPECT_THAT((std::array{a->x(), a->y(), a->alpha(), a->scaleX(), a->rotation()}), ElementsAre(20, -30, 0.5, 3, 0));

    EXPECT_EQ(tween->getRegisteredProperty("y"), (TweenProperty{"y", 5.0, -30.0}));
    EXPECT_TRUE(tween->unregisterProperty("y"));
    // The reset puts back only what is still registered: x returns to its start of 11, while y
    // stays where it ended.
    tween->reset();
    EXPECT_EQ(a->position(), (Point{11, -30}));
}

TEST_F(MotionTest, ATweensCycleIncludesTheFrameAtItsDuration) {
    const auto tween = create<TweenAction>("t", a, 300ms, 2, nullptr, std::vector<TweenProperty>{{"x", 0.0, 30.0}});
    tween->start();
    std::vector<double> shown;
    // A time exactly at the duration still belongs to the cycle and shows 30. The first update
    // beyond it, at 1301, shows the end once more, and the next one begins the second cycle. That
    // cycle counts from 1400, so 1500 is a third of the way and gives 10.
    for (const auto time : {1000ms, 1300ms, 1301ms, 1400ms, 1500ms}) {
        tween->update(time);
        shown.push_back(a->x());
    }
    EXPECT_THAT(shown, ElementsAre(0, 30, 30, 0, 10));
}

TEST(EasingTest, MatchesValuesWorkedOutFromThePublishedEquations) {
    // From 0 to 1, at 0.2 and 0.7 of the time: in, out, and in and out.
    const std::vector<std::pair<std::string, std::array<double, 6>>> families{
        {"None", {0.2, 0.7, 0.2, 0.7, 0.2, 0.7}},
        {"Linear", {0.2, 0.7, 0.2, 0.7, 0.2, 0.7}},
        {"Quad", {0.04, 0.49, 0.36, 0.91, 0.08, 0.82}},
        {"Regular", {0.04, 0.49, 0.36, 0.91, 0.08, 0.82}},
        {"Cubic", {0.008, 0.343, 0.488, 0.973, 0.032, 0.892}},
        {"Quart", {0.0016, 0.2401, 0.5904, 0.9919, 0.0128, 0.9352}},
        {"Quint", {0.00032, 0.16807, 0.67232, 0.99757, 0.00512, 0.96112}},
        {"Sine", {0.048943, 0.54601, 0.309017, 0.891007, 0.095492, 0.793893}},
        {"Expo", {0.003906, 0.125, 0.75, 0.992188, 0.007812, 0.96875}},
        {"Circ", {0.020204, 0.285857, 0.6, 0.953939, 0.041742, 0.9}},
        {"Back", {-0.046451, 0.092868, 0.705802, 1.080200, -0.092556, 1.078833}},
        {"Elastic", {-0.001953, 0.125, 1.125000, 1.003906, -0.003906, 0.976061}},
        {"Bounce", {0.06, 0.319375, 0.3025, 0.930625, 0.11375, 0.955}},
    };
    const std::array<std::string, 3> functions{".easeIn", ".easeOut", ".easeInOut"};
    for (const auto& [family, values] : families) {
        for (std::size_t index = 0; index < functions.size(); ++index) {
            SCOPED_TRACE(family + functions[index]);
            const auto equation = easing::find(family + functions[index]);
            ASSERT_NE(equation, nullptr);
            EXPECT_NEAR(equation(0, 5, -10, 400), 5, 1e-12);
            // The table holds fractions of the change, and the call uses another begin, change and
            // duration to test the scaling. Time 80 of 400 is 0.2, so Quad.easeIn gives 5 - 10 x
            // 0.04 = 4.6. The tolerance allows for the table's six decimals multiplied by 10.
            EXPECT_NEAR(equation(80, 5, -10, 400), 5 - 10 * values[2 * index], 1e-5);
            EXPECT_NEAR(equation(280, 5, -10, 400), 5 - 10 * values[2 * index + 1], 1e-5);
            EXPECT_NEAR(equation(400, 5, -10, 400), -5, 1e-12);
        }
    }
    // Without overshoot, Back is a plain cubic: 1 - 0.5 cubed = 0.875.
    EXPECT_DOUBLE_EQ(easing::Back::easeOut(0.5, 0, 1, 1, 0), 0.875);
    EXPECT_DOUBLE_EQ(easing::Elastic::easeOut(0.5, 0, 1, 1, 2, 0.5), 0.96875);
    // An amplitude smaller than the change is raised to the change, so 0.5 acts as 1 here.
    EXPECT_DOUBLE_EQ(easing::Elastic::easeOut(0.5, 0, 1, 1, 0.5), 1.015625);
    EXPECT_EQ(easing::find("Quad.easeNone"), nullptr);
}

using SoundActionTest = ActionFixture;

TEST_F(SoundActionTest, PlaysItsListForEveryRunAndHoldsItThroughSleep) {
    parse(R"(<sound-play id="s" soundIDs="x;unknown;y" channelID="1" volume="0.5" loops="2"/>)");
    start("s");
    EXPECT_EQ(sounds->getSFXChannelSound()->getVolume(), 0.5);
    sleepFor(2s);
    // Two runs of x and y at 300 ms each make 1200 ms; the unknown sound is passed over. Sleep
    // sets in right after the start, so x still has its full length to play.
    EXPECT_THAT(runOut("s"), about(1200ms, 4));
    EXPECT_THAT(harness.soundsPlayed(), ElementsAre("x", "x", "y", "x", "y")); // the first is resumed
    EXPECT_THAT(diary, ElementsAre("s started", "s loopEnded", "s complete"));
}

TEST_F(SoundActionTest, EndsStoppedWhenDisplacedOrRefusedAndTakesItsSoundAlong) {
    parse(
        R"(<sound-play id="low" soundIDs="x" loops="0"/><sound-play id="high" soundIDs="y" priority="5" volume="0"/>)");
    // Both use the voice channel. The higher priority displaces "low", and "low" is refused when
    // it tries again, yet it still reports a start before its stop. That keeps starts and stops
    // paired for listeners.
    start("low");
    start("high");
    start("low");
    EXPECT_THAT(diary, ElementsAre("low started", "high started", "low stopped", "low started", "low stopped"));
    EXPECT_EQ(sounds->getVoiceChannelSound()->getVolume(), 1);
    player->stopAction("high", {.callLater = false});
    EXPECT_THAT(harness.playingChannels(), IsEmpty());
}

TEST_F(SoundActionTest, StoppedByTheEndOfTheSoundThatItDisplacesItStaysSilent) {
    // Both sounds want the same channel, so starting y displaces x. The end of x finishes the
    // group while y is still being started, and y must not begin to sound after that.
    parse(R"(<parallel id="both"><items><sound-play soundIDs="x"/><sound-play soundIDs="y"/></items></parallel>)");
    start("both");
    EXPECT_FALSE(runs("both"));
    EXPECT_THAT(harness.playingChannels(), IsEmpty());
}

TEST_F(SoundActionTest, ASyncActionLastsAsLongAsItsOwnQueue) {
    const auto queue =
        create<sound::SyncSoundQueue>("q", std::vector{create<sound::SyncObject>("x"), create<sound::SyncObject>("y")});
    const auto manager = create<sound::SoundSyncManager>(sounds, std::vector{queue});
    player->setDefaults({.soundSyncManager = manager});
    parse(R"(<sound-sync id="s" queueID="q"/>)");
    // This other queue on the effects channel lasts only 300 ms. Its end must not be taken for
    // that of "q", whose two sounds need 600.
    manager->startSyncOnSFXChannel("x", {});
    start("s");
    EXPECT_THAT(runOut("s"), about(600ms, 2));
    start("s")->stop();
    EXPECT_THAT(diary, ElementsAre("s started", "s complete", "s started", "s stopped"));
    EXPECT_THAT(harness.playingChannels(), IsEmpty());
}

TEST_F(ActionFixture, AFunctionIsCalledBeforeItsActionCompletes) {
    for (const auto delay : {0ms, 200ms}) {
        const auto call = create<CallFunctionAction>(
            "", [&] { diary.emplace_back("called"); }, delay);
        player->registerAction(call);
        start(call);
        EXPECT_THAT(runOut(call), about(delay));
        // Emptying the diary here lets the second round, with its delay, be compared as a whole
        // too.
        EXPECT_THAT(takeDiary(), ElementsAre(call->getID() + " started", "called", call->getID() + " complete"));
    }
}

class AnimationTest : public ActionFixture {
protected:
    Ref<AnimationManager> manager = create<AnimationManager>(refTo(&platform::Stage::getInstance()));
    int ends = 0;
    AnimationOptions counted{.onComplete = [this] { ++ends; }};
};

TEST_F(AnimationTest, LinearPlayShowsEveryFrameOnce) {
    for (int first = 1; first <= 30; ++first) {
        for (int last = 1; last <= 30; ++last) {
            const auto animation = create<MovieClipAnimation>(a, first, last);
            int expected = first;
            // update() returns false once the last frame has been shown, so `expected` has by then
            // gone one step past `last`. With first equal to last it steps down, which the check
            // allows for.
            for (; animation->update(); expected += last > first ? 1 : -1) {
                ASSERT_EQ(a->currentFrame(), expected) << first << " to " << last;
            }
            ASSERT_EQ(std::abs(expected - last), 1);
        }
    }
    manager->play(a, "unknown", 99, counted);
    harness.runFrames(30);
    // An unknown label starts at frame 1 and 99 is held to the clip's 30 frames. The last frame
    // stays up for a whole frame before the end is reported, so the count is still 0 here.
    EXPECT_EQ(std::pair(a->currentFrame(), ends), std::pair(30, 0));
    harness.runFrames(5);
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimationTest, TimedAnimationsLoopAndGoOnAfterSleep) {
    Path corner;
    corner.lineTo(100, 0);
    corner.lineTo(100, 100);
    manager->path(b, corner, 2s, counted);
    manager->addAnimation(create<PropertyAnimation>(b, "alpha", 0, 2s, counted));
    // Set only now, so the path and the fade already added run once, and only the move repeats.
    counted.loops = 2;
    manager->move(a, {100, 0}, 1s, counted);
    harness.runFrames(21); // the first is at time 0
    manager->sleep();
    harness.runFor(5s);
    manager->wakeup();
    harness.runFrames(25);
    // 21 + 25 frames make 1500 ms, the first being at time 0. The move is halfway through its
    // second loop. The path has covered 150 of its 200 pixels, which is 50 down the second side,
    // and the fade has a quarter left.
    EXPECT_NEAR(a->x(), 50, 4);
    EXPECT_NEAR(b->y(), 50, 1);
    EXPECT_NEAR(b->alpha(), 0.25, 0.01);
    harness.runFor(1s);
    // The repeated move reports its end once, after its last loop, so three animations give three
    // ends.
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(a->position() + b->position(), (Point{200, 100}));
}

TEST_F(AnimationTest, AHandlerMayDestroyTheManager) {
    // Destroying the manager from within its own pass over the animations must also cancel the one
    // queued behind, which may neither move b nor report. The exchange clears the member first,
    // and the temporary keeps the manager alive until destroy() returns.
    manager->move(a, {5, 5}, 0ms, {.onComplete = [&] { std::exchange(manager, nullptr)->destroy(); }});
    manager->move(b, {5, 5}, 0ms, counted);
    harness.runFrames(2);
    EXPECT_EQ(std::pair(b->x(), ends), std::pair(0.0, 0));
}

TEST(PathTest, MeasuresCurvesAndCopesWithoutLength) {
    Path path;
    path.moveTo(3, 4);
    path.lineTo(3, 4);
    // A path without length has to give its only point, with no division by the length.
    EXPECT_EQ(path.getPointAt(0.5), (Point{3, 4}));
    path.curveTo(103, 104, 203, 4);
    EXPECT_NEAR(path.getLength(), 229.56, 0.3); // 100 (sqrt 2 + asinh 1)
    // The curve is symmetrical, so half its length lies at its parameter 0.5: y = 0.25 x 4 + 0.5 x
    // 104 + 0.25 x 4 = 54.
    EXPECT_LT((path.getPointAt(0.5) - Point{103, 54}).length(), 1e-9);
}

} // namespace
} // namespace zorbel::actions
