// What each level does with a tap, and says to it.
#include "engine/GameEngineFacade.h"
#include "game/duckline/Levels.h"
#include "play/support/Game.h"

#include <set>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
using game::numbered;

// A spot without a duck: tapping it can skip an intro or cut a voice short, but selects nothing.
constexpr Point WATER{640, 680};

/// A visit of a level by a child who has been there before.
class Visit : public Game {
public:
    explicit Visit(int level, Harness::Options device = {}) : Game({.device = std::move(device)}) {
        // Seeding comes before open, so that the level already starts with the earlier visits on
        // record.
        seed(6);
        open(level);
    }

    /// Lets the intro finish, and forgets what there has been so far.
    void skipToPlay() {
        // Nothing is tapped here, the intro plays to its end. Emptying both records afterwards
        // lets a test list exactly what follows.
        waitForSilence();
        std::ignore = takeVoices();
        std::ignore = takeReports();
    }

    // Returns everything since the voices were last taken, including those that were spoken before
    // this call.
    [[nodiscard]] Texts voicesUntilSilence() {
        waitForSilence();
        return takeVoices();
    }

    // Gives an empty label where there is no such duck, so a caller may ask for all of 1 to 10
    // even in level 4, which has five.
    [[nodiscard]] std::string pose(int number) {
        const auto duck = refCast<MovieClip>(find(numbered("ph", number) + ".duck"));
        return duck ? duck->currentLabel() : "";
    }
    // Measures the holder, not the duck inside it, which moves within it as it is animated. Unlike
    // pose, this needs the holder to exist.
    [[nodiscard]] Point place(int number) { return find(numbered("ph", number))->position(); }
};

TEST(LevelsTest, TheIntroFollowsTheNumberOfVisits) {
    // A plain Game, not a Visit, because the first round has to be a real first visit.
    Game game;
    for (const int level : {1, 2, 3, 6}) {
        for (const int visit : {1, 2, 3}) {
            game.open(level);
            game.waitForSilence();
            const Texts voices = game.takeVoices();
            EXPECT_THAT(voices.at(0), StartsWith(visit == 1 ? "introSnd0" : "introSnd1")) << level;
            // From the third visit on the second voice changes to introRun02, except in level 6,
            // which keeps introRun01.
            EXPECT_EQ(voices.at(1), visit < 3 || level == 6 ? "introRun01" : "introRun02") << level;
            // Level 1 asks for at most 5 on the first two visits. On the third, and in the other
            // levels, the limit is 10.
            EXPECT_LE(game.player.wanted(), level == 1 && visit < 3 ? 5 : 10);
        }
    }
}

TEST(LevelsTest, EveryScreenGivesItsFirstHintAndThenItsSecond) {
    Visit game(0);
    for (int level = 0; level <= 6; ++level) {
        game.open(level);
        game.skipToPlay();
        // Read only once play has begun, since the hints name the number wanted now. In levels 1
        // and 2 a target of 4 gives "idle1_4" and "idle2_4".
        const std::string target = numbered("_", game.player.wanted());
        const Texts hints = level == 0   ? Texts{"idle_lvl01", "idle_lvl01"}
                            : level <= 2 ? Texts{"idle1" + target, "idle2" + target}
                            : level <= 5 ? Texts{"idle1", "idle2"}
                                         : Texts{"idle11", "idle12"};
        // Long enough for two hints and too short for a third, which the exact comparison would
        // reveal.
        game.runFor(41s);
        EXPECT_EQ(game.takeVoices(), hints);
    }
    // Five right answers end the first half of level 6. The second half has its own hints, idle21
    // and idle22.
    game.answer("rrrrr");
    game.waitForVoice("introRun02");
    game.skipToPlay();
    game.runFor(30s);
    // Moving the pointer starts the hints over. The 30 seconds before brought idle21, and without
    // the move idle22 would come next instead of idle21 again.
    game.move(WATER, Pointer::MOUSE);
    game.runFor(41s);
    EXPECT_THAT(game.takeVoices(), ElementsAre("idle21", "idle21", "idle22"));
}

TEST(EggTest, ASeriesEndsAfterTwiceTheMeanGapAndSleepDoesNotCount) {
    Visit game(1);
    // At least 4 are needed, as two taps are made before the sleep and at least two more are to
    // follow it.
    while (game.player.wanted() < 4) {
        game.open(1);
    }
    game.skipToPlay();
    game.player.tapEgg(2, 50);
    game.runFrames(15);
    App::setActive(false);
    // If sleep counted, the series would end here with two taps, too few for the target, and a
    // report would already be waiting below.
    game.runFor(9s);
    App::setActive(true);
    game.runFrames(15);
    // Completes the series: with a target of 5 these are 3 taps after the first 2. The verdict is
    // then due between 58 and 62 frames later.
    game.player.tapEgg(game.player.wanted() - 2, 30);
    game.runFrames(58);
    EXPECT_THAT(game.takeReports(), IsEmpty());
    game.runFrames(4);
    EXPECT_THAT(game.takeReports(), ElementsAre("choice_level1 right"));

    // The hatching takes no taps, and the next egg comes only when all of it has played.
    const int target = game.player.wanted();
    // Three taps at an egg that is hatching must neither count towards the next egg nor leave a
    // report.
    game.player.tapEgg(3, 30);
    EXPECT_EQ(game.player.wanted(), target);
    game.waitForVoice("introRun");
    EXPECT_TRUE(game.played("eggGoingDown"));
    EXPECT_NE(game.player.wanted(), target);
    EXPECT_THAT(game.takeReports(), IsEmpty());
}

TEST(EggTest, WrongSeriesAreExplainedMoreEachTimeAndATapCutsThatShort) {
    Visit game(1);
    const int target = game.player.wanted();
    game.skipToPlay();
    game.answer("w");
    EXPECT_THAT(game.voicesUntilSilence(), IsSupersetOf({std::string("wrong1_1"), numbered("wrong1_2_", target)}));
    game.answer("w");
    const Texts second = game.voicesUntilSilence();
    EXPECT_THAT(second, IsSupersetOf({numbered("wrong2_1_", target), std::string("wrong2_3")}));
    // The second explanation closes with the bare number that was wanted.
    EXPECT_EQ(second.back(), std::to_string(target));

    // Eleven is wrong for any target, since none is above 10. Its report makes three, with those
    // of the two wrong answers before.
    game.player.tapEgg(11, 3);
    EXPECT_THAT(game.takeReports(), SizeIs(3));
    game.waitForVoice("wrongOver10");
    game.player.tapEgg(target);
    game.runFor(3s);
    // A name that ends in an exclamation mark stands for a voice that was cut short, here by the
    // right series.
    EXPECT_THAT(game.takeVoices(), Contains("wrongOver10!"));
    EXPECT_THAT(game.takeReports(), ElementsAre("choice_level1 right"));
}

TEST(EggTest, AWrongVerdictMayComeWhileTheHintShakesTheEgg) {
    Visit game(1);
    game.skipToPlay();
    // The second hint is speaking when the taps arrive, so verdict and hint want the same egg.
    // Reaching the map afterwards shows that the level did not get stuck.
    game.waitForVoice("idle2_");
    game.player.tapEgg(11, 1);
    game.waitForVoice("wrongOver10");
    EXPECT_TRUE(game.player.playToMap());
}

TEST(EggTest, AHintThatComesWhileTheEggHatchesLetsItHatch) {
    Visit game(1);
    // Reopens the level until a single egg tap is the right answer.
    while (game.player.wanted() != 1) {
        game.open(1);
    }
    game.skipToPlay();
    // Kept from before the hatching, so that the last check looks at the same clip: back on frame
    // 1, ready for the next number.
    const auto egg = refCast<MovieClip>(game.find("eggMC"));
    const Point point = game.pointOn(egg);
    // A finger rests on the egg, so the hints go on, and lifting it is the one tap.
    game.press(point);
    game.runFor(36s);
    game.release(point);
    game.waitForVoice("idle2_1");
    EXPECT_THAT(game.takeReports(), ElementsAre("choice_level1 right"));
    game.runFor(10s);
    EXPECT_TRUE(game.played("eggGoingDown"));
    EXPECT_NE(game.player.wanted(), 1);
    EXPECT_EQ(egg->currentFrame(), 1);
}

TEST(FindTheDuckTest, OneTapIsOneSelectionAndTheTargetShowsItselfFromTheSecondSlip) {
    Visit game(2);
    const int target = game.player.wanted();
    // Another duck from 1 to 10 that is never the target: 4 gives 5, and 10 wraps round to 1.
    const int other = target % 10 + 1;
    game.player.tapDuck(target); // the level's own intro cannot be skipped
    game.waitForVoice("introRun");
    std::ignore = game.takeReports();
    game.player.tapDuck(other);
    EXPECT_EQ(game.pose(other), "error");
    EXPECT_EQ(game.voicesUntilSilence().back(), "wrong11");
    // The water is no selection, so the report below stays a single one.
    game.tap(WATER);
    EXPECT_THAT(game.takeReports(), ElementsAre("choice_level2 wrong"));

    game.player.tapDuck(other);
    game.waitForVoice("wrong22");
    game.player.tapDuck(other); // counts, and does not interrupt
    // The target does not show itself during wrong22, but only once wrong23 names it.
    EXPECT_NE(game.pose(target), "hint");
    game.waitForVoice("wrong23");
    EXPECT_EQ(game.pose(target), "hint");
    game.runFrames(2);
    game.tap(WATER);
    game.player.tapDuck(target);
    // Comes after the right choice and must count for nothing: the reports end with "right".
    game.player.tapDuck(other);
    EXPECT_THAT(game.takeReports(), ElementsAre("choice_level2 wrong", "choice_level2 wrong", "choice_level2 right"));
    EXPECT_THAT(game.takeVoices(),
                ElementsAre("wrong21", numbered("wrong22", other), numbered("wrong23", target) + "!", "correct1"));
}

TEST(FindTheDuckTest, TheDanceEndsWithAllTenUpAndOnScreen) {
    // Far wider than it is high, so this is where the upper and lower ducks are most likely to
    // lose their medals.
    Visit game(2, {.width = 2400, .height = 1080});
    game.player.patient = false;
    game.answer("rrrr");
    std::vector<Ref<MovieClip>> ducks;
    // The clips are collected while the level still stands, because they are examined after it has
    // been left and could no longer be found by number.
    for (int number = 1; number <= 10; ++number) {
        ducks.push_back(game.player.duck(number));
    }
    ASSERT_TRUE(game.runUntilLevel(""));
    for (const auto& duck : ducks) {
        EXPECT_EQ(duck->currentLabel(), "hint");
        const Rectangle medal = duck->member("ducknumber")->getBounds(game.stage());
        EXPECT_TRUE(medal.y > 0 && medal.bottom() < 1080) << medal.y;
    }
    // Ducks 1, 4 and 10 stand in three different rows, 142 apart: 188, 330 and 472.
    EXPECT_THAT((std::array{ducks[0]->parent()->y(), ducks[3]->parent()->y(), ducks[9]->parent()->y()}),
                Pointwise(DoubleNear(1), {188, 330, 472}));
}

TEST(DuckLineTest, EveryDuckEndsInItsPlaceInTheLine) {
    struct Case {
        int level, width;
        std::vector<std::pair<int, Point>> places;
    };
    // In level 3 the line starts on the left with duck 1. Levels 4 and 5 count down, so duck 5 or
    // duck 10 stands at x = 35. Level 6 lines up the odd ducks in its first half.
    for (const auto& [level, width, places] : {
             Case{3, 960, {{1, {195, 411}}, {2, {278, 407.6}}, {10, {1001.76, 380.3}}}},
             Case{4, 1280, {{5, {35, 420}}, {4, {317.14, 420}}, {3, {597.62, 420}}}},
             Case{5, 1280, {{10, {35, 380.3}}, {9, {168.5, 383.7}}}},
             Case{6, 1280, {{1, {35, 420}}, {3, {310.5, 420}}, {9, {1146.96, 420}}}},
         }) {
        Visit game(level, {.width = width});
        game.player.patient = false;
        EXPECT_EQ(game.findAll("duck").size(), level == 4 ? 5U : 10U);
        // Even levels need five answers and odd ones ten. In level 6 five answers complete only
        // the first half, which is why ten ducks are there but five are placed.
        game.answer(std::string(level % 2 == 0 ? 5 : 10, 'r'));
        game.waitForVoice("outroRun");
        for (const auto& [number, place] : places) {
            EXPECT_LT((game.place(number) - place).length(), 0.01) << level << ": " << number;
        }
    }
}

TEST(DuckLineTest, SlipsAreExplainedAndAPlacedDuckIsNoSlip) {
    Visit game(4);
    game.runFrames(2);
    game.tap(WATER); // skips the intro
    // Tapped while the shortened intro still speaks, so it is no slip: no explanation joins the
    // two intro voices.
    game.player.tapDuck(2);
    EXPECT_THAT(game.voicesUntilSilence(), ElementsAre("introSnd1!", "introRun02"));
    game.player.tapDuck(2);
    // Falls into the explanation of the slip before, and adds no voice of its own.
    game.player.tapDuck(3);
    EXPECT_THAT(game.voicesUntilSilence(), ElementsAre("wrong11", "wrong125"));
    game.player.tapDuck(3);
    game.waitForVoice("wrong125");
    EXPECT_EQ(game.pose(5), "hint");
    game.runFrames(2);
    // The right duck may cut the explanation short, hence "wrong125!" below. In these names the
    // last digit is a duck: wrong213 speaks of the tapped 3, wrong125 of the wanted 5.
    game.player.tapDuck(5);
    // The target moves on to 4 only after the praise, not with the tap.
    EXPECT_EQ(game.player.wanted(), 5);
    EXPECT_THAT(game.voicesUntilSilence(),
                ElementsAre("wrong11", "wrong213", "wrong125!", "correct15", StartsWith("correct2"), "correct35"));
    EXPECT_EQ(game.player.wanted(), 4);

    std::ignore = game.takeReports();
    // Emptying the reports just before shows that both reports below come from this one tap, while
    // the voices only name the duck and say it is already there.
    game.player.tapDuck(5);
    EXPECT_THAT(game.voicesUntilSilence(), ElementsAre("5", StartsWith("already")));
    EXPECT_THAT(game.takeReports(), ElementsAre("choice_level3 wrong", "choice_level3 wrong"));
    ASSERT_TRUE(game.player.playToMap());
    EXPECT_EQ(game.takeReports().back(), "Level 4 Success");
    // Duck 1 is the last to be placed, and unlike duck 5 with its correct35 it gets no third
    // voice.
    EXPECT_THAT(game.takeVoices(), Not(Contains("correct31")));
}

TEST(DuckLineTest, APlacedDuckThatCutsAnExplanationShortIsReportedAsOneThatIsTappedInPlay) {
    Visit game(4);
    // Puts duck 5 in its place, so that the slip that follows can be interrupted with a duck that
    // is already placed.
    game.answer("r");
    game.answer("w");
    std::ignore = game.takeReports();
    std::ignore = game.takeVoices();
    game.player.tapDuck(5); // the ducks take no taps while the slip is explained
    EXPECT_THAT(game.takeReports(), ElementsAre("choice_level3 wrong"));
    // Ten frames later the ducks take taps again. The same duck is now reported twice, and speaks.
    game.runFrames(10);
    game.player.tapDuck(5);
    EXPECT_THAT(game.takeReports(), ElementsAre("choice_level3 wrong", "choice_level3 wrong"));
    EXPECT_THAT(game.voicesUntilSilence(), ElementsAre("5", StartsWith("already")));
}

TEST(DuckLineTest, AWakeUpLeavesTheDucksOffUntilTheRightOneHasComeUp) {
    Visit game(3);
    game.answer("rr");
    // Sleep and wake-up follow each other without a frame in between, while the second duck is
    // still on its way up.
    App::setActive(false);
    App::setActive(true);
    std::ignore = game.takeReports();
    // A placed duck, the wanted one and a later one: none of them may be counted yet.
    for (const int number : {1, 3, 4}) {
        game.player.tapDuck(number);
    }
    EXPECT_THAT(game.takeReports(), IsEmpty());
    game.answer("wr"); // they take taps again once it has
    // The height that the table of places above gives for duck 2, so the wake-up did not stop it
    // on its way.
    EXPECT_EQ(game.place(2).y, 407.6);
}

TEST(DuckLineTest, LevelThreeWaitsForItsLastVoicesUnlessTheChildCutsThemShort) {
    Visit game(3);
    game.player.patient = false;
    game.answer("rrrrrrrrrr");
    // Nothing is wanted any more once the last duck is chosen, but its praise is still being
    // spoken.
    ASSERT_TRUE(game.runUntil([&] { return game.player.wanted() == 0; }));
    EXPECT_THAT(game.takeVoices().back(), StartsWith("correct"));
    // The tap ends the praise at once, and the closing voice is the only one that follows.
    game.player.tapDuck(1);
    EXPECT_THAT(game.takeVoices(), ElementsAre("outroRun"));

    game.answer("rrrrrrrrrr");
    // Leaving right after the last answer must not cost the child the success.
    game.pressKey(Keyboard::BACK);
    game.waitForMap();
    EXPECT_EQ(game.takeReports().back(), "Level 3 Success");
}

TEST(DuckLineTest, TheWaveRunsFromLeftToRight) {
    using Beats = std::vector<std::vector<int>>;
    // Each inner list holds the ducks that jump in the same beat. Where the line counts down, as
    // in level 4, left to right means from 5 to 1.
    for (const auto& [level, expected] : {std::pair(3, Beats{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}),
                                          {4, {{5}, {4}, {3}, {2}, {1}}},
                                          {5, {{9, 10}, {7, 8}, {5, 6}, {3, 4}, {1, 2}}},
                                          {6, {{1}, {3}, {5}, {7}, {9}}}}) {
        Visit game(level);
        game.player.patient = false;
        game.answer(std::string(level % 2 == 0 ? 5 : 10, 'r'));
        game.waitForVoice("outroRun");
        Beats beats;
        std::set<int> jumped;
        const auto watch = [&, level = level] {
            std::vector<int> beat;
            for (int number = 1; number <= 10; ++number) {
                // The order of the two conditions matters: insert runs only for a duck in the
                // jumping pose, and succeeds only the first time. The other way round, the first
                // look would use up all ten numbers.
                if (game.pose(number) == numbered("lvl", level) && jumped.insert(number).second) {
                    beat.push_back(number);
                }
            }
            if (!beat.empty()) {
                beats.push_back(beat);
            }
            // The wave is over as soon as the level wants something again.
            return game.player.wanted() > 0;
        };
        ASSERT_TRUE(game.runUntil(watch));
        EXPECT_EQ(beats, expected);
    }
}

TEST(DuckLineTest, TheDucklingsCircleTheirMotherUntilTheVoiceEndsAndThenDive) {
    Visit game(3);
    // The level has to fall silent first, so that the view's own voice is the only one recorded.
    game.skipToPlay();
    struct Listener : Mediator {
        Listener() : Mediator("listener") {}
        [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override {
            return {game::AbstractDuckHandler::CUCARACHA_OVER};
        }
        // Counts instead of setting a flag, so that an end announced twice would be noticed.
        void handleNotification(const Notification& /*notification*/) override { ++ends; }
        int ends = 0;
    };
    const auto listener = create<Listener>();
    engine::GameEngineFacade::getInstance().registerMediator(listener);
    // The view gets a pond of its own, so its children can be counted without those of the level.
    const auto pond = create<Sprite>();
    const auto view = create<game::DuckLineLevel<3>::CucarachaView>();
    view->init(*pond);
    view->start();
    const auto circle = refCast<MovieClip>(pond->getChildAt(0));
    const auto inFront = circle->member<DisplayObjectContainer>("ph2");
    const auto firstInFront = inFront->getChildAt(0);
    // The ten ducklings are split between two holders, one in front of the mother and one behind
    // her.
    EXPECT_EQ(inFront->numChildren() + circle->member<DisplayObjectContainer>("ph0")->numChildren(), 10);
    // Changing holders is how a duckling passes behind her, so this shows that the circle turns.
    EXPECT_TRUE(game.runUntil([&] { return firstInFront->parent() != inFront; }));
    EXPECT_THAT(game.voicesUntilSilence(), ElementsAre("outroRun"));
    game.runFor(8s);
    EXPECT_EQ(listener->ends, 1);
    const auto duckling = refCast<MovieClip>(firstInFront)->member<DisplayObjectContainer>("ph")->getChildAt(0);
    EXPECT_EQ(refCast<MovieClip>(duckling)->currentFrameLabel(), "dive_end");
    // The view has to take away all that it added, and leave the pond empty.
    view->destroy();
    EXPECT_EQ(pond->numChildren(), 0);
}

} // namespace
} // namespace zorbel::test
