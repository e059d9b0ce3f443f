// Back, sleep and missing voices, in every phase of every screen.
#include "engine/GameEngineFacade.h"
#include "foundation/consts/GameEngineConsts.h"
#include "platform/audio/Sound.h"
#include "platform/display/MovieClip.h"
#include "platform/storage/LocalStore.h"
#include "play/support/Game.h"
#include "sound/SoundManager.h"

#include <fmt/core.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;

/// A moment of a visit: after these answers, once that voice speaks.
struct Phase {
    // One letter per answer, 'r' for right and 'w' for wrong; empty means that nothing has been
    // answered yet.
    std::string answers;
    std::string voice;
    // True when the visit has already reported its success by this phase, so that leaving now must
    // not lose it.
    bool isScored = false;
};

// Lists the phases in the order a visit reaches them. Levels 3 to 6 have two runs: level 4 speaks
// "outroRun" after 5 right answers, still unscored, and again after 10, now scored. The last entry
// therefore holds the answers of a complete win, which the sleep test relies on. Index 0 of the
// table is a filler, as levels count from 1.
std::vector<Phase> phasesOf(int level) {
    const std::string run(std::array{0, 1, 1, 10, 5, 10, 5}.at(level), 'r');
    std::vector<Phase> phases{{"", "introSnd"}, {"", "introRun"}, {"", "idle"}, {"w", "wrong"}, {"r", "correct"}};
    if (level <= 2) {
        phases.push_back({"rrrr", "outro", true});
    } else {
        phases.push_back({run, "outroRun"});
        phases.push_back({run + run, "outroRun", true});
    }
    return phases;
}

/// Where the level's moving parts are, and on which frames.
std::string poses(Game& game) {
    // Builds one text so that two moments can be compared with a plain equality. Names that are
    // not on display add nothing, which lets the same list serve the map and the levels. Global
    // positions also reveal movement of a parent, and a part that is no MovieClip counts as frame
    // 0.
    std::string text;
    for (const auto* name : {"eggMC", "duck", "duck_tulup", "lvl1", "lvl2", "rewardPh"}) {
        for (const auto& part : game.findAll(name)) {
            const auto clip = refCast<MovieClip>(part);
            const Point place = part->localToGlobal({});
            text += fmt::format("{} {} {} {}\n", name, clip ? clip->currentFrame() : 0, place.x, place.y);
        }
    }
    return text;
}

// Sleeps for the given time and expects no movement and no new sound. The snapshot is taken after
// the app is deactivated, so changes made by falling asleep itself are not counted. It leaves the
// app awake, and the sound log must not be emptied in between, since its size is compared.
void nap(Game& game, Milliseconds length) {
    App::setActive(false);
    const std::string before = poses(game);
    const auto sounds = game.soundsPlayed().size();
    game.runFor(length);
    EXPECT_EQ(poses(game), before);
    EXPECT_EQ(game.soundsPlayed().size(), sounds) << game.soundsPlayed().back();
    App::setActive(true);
}

class InterruptionTest : public TestWithParam<int> {
protected:
    InterruptionTest() { _game.seed(6); }

    const int _level = GetParam();
    Game _game;
};

TEST_P(InterruptionTest, BackLeavesEveryPhaseForTheMapAndNothingSpeaksOn) {
    for (const auto& [answers, voice, isScored] : phasesOf(_level)) {
        SCOPED_TRACE(answers + " " + voice);
        // One Game serves all the phases, so each round starts by opening the level afresh.
        _game.open(_level);
        _game.player.patient = answers == "w";
        _game.answer(answers);
        _game.waitForVoice(voice);
        _game.runFrames(10);
        // A tap here leaves the level; the current level is then "" until the map is shown.
        _game.tap(Point{45, 45});
        ASSERT_EQ(App::currentLevel(), "");
        _game.runFrames(5);
        _game.pressKey(Keyboard::BACK); // a second Back must not go further back
        // The short limit means the second Back may neither lead elsewhere nor noticeably delay
        // the map.
        ASSERT_TRUE(_game.runUntilLevel(Player::levelId(0), 1100ms));

        // Compares two truths, so it also fails if an unfinished visit reports a success.
        EXPECT_EQ(_game.takeReports().back() == fmt::format("Level {} Success", _level), isScored);
        for (const auto& channel : _game.playingChannels()) {
            EXPECT_THAT(channel->url(), AnyOf(HasSubstr("levels/intro/"), HasSubstr("ambience")));
        }
        _game.waitForSilence();
        // Empties the log once the map has fallen silent; the next five seconds may then add
        // ambience but no late voice. Each also accepts an empty list.
        std::ignore = _game.takeSoundsPlayed();
        _game.runFor(5s);
        EXPECT_THAT(_game.soundsPlayed(), Each(HasSubstr("ambience")));
    }
}

TEST_P(InterruptionTest, SleepFreezesEveryPhaseAndTheVisitGoesOnAfterIt) {
    _game.open(_level);
    nap(_game, 45s);
    int steps = 0;
    // Sleeps before every third step, so the naps fall at many points of the visit. Steps 3, 6 and
    // 9 get one second, step 60 gets 25 seconds.
    _game.beforeStep = [&] {
        if (++steps % 3 == 0) {
            nap(_game, steps % 60 == 0 ? 25s : 1s);
        }
    };
    _game.answer("w");
    _game.waitForSilence();
    _game.player.patient = false;
    _game.answer(phasesOf(_level).back().answers);
    _game.waitForMap();
    // An idle prompt here would mean that time asleep had been counted as the player's hesitation.
    EXPECT_THAT(_game.takeVoices(), Not(Contains(StartsWith("idle"))));
    const Texts reports = _game.takeReports();
    // Three more than the right answers: the start, the one wrong choice and the result. Level 3
    // gives 20 + 3 = 23.
    EXPECT_THAT(reports, SizeIs(phasesOf(_level).back().answers.size() + 3));
    EXPECT_EQ(reports.back(), fmt::format("Level {} Success", _level));
}

TEST_P(InterruptionTest, TheLevelCanBeFinishedWithoutAnyVoice) {
    _game.open(0);
    engine::GameEngineFacade::getInstance().displayLevel(Player::levelId(_level));
    // Clearing on every frame, rather than once, also catches sounds registered while the level is
    // still loading. The handle is kept in a local so that this goes on until the test ends.
    const auto deafener = _game.runtime().frames().subscribe(
        Event::ENTER_FRAME,
        [](Event&) { engine::GameEngineFacade::getInstance().soundManager()->clearRegisteredSounds(); },
        {.priority = -1});
    ASSERT_TRUE(_game.runUntilLevel(Player::levelId(_level)));
    // Drops what was spoken before the level opened, so the later check for silence concerns the
    // level.
    std::ignore = _game.takeVoices();
    _game.answer("w");
    ASSERT_TRUE(_game.player.playToMap());
    EXPECT_THAT(_game.takeVoices(), IsEmpty());
    EXPECT_EQ(_game.takeReports().back(), fmt::format("Level {} Success", _level));
}

// Range excludes its end, so this runs levels 1 to 6.
INSTANTIATE_TEST_SUITE_P(Level, InterruptionTest, Range(1, 7), PrintToStringParamName());

TEST(MapTest, TheRewardAndTheSlideWaitThroughSleepAndEndCleanlyOnBack) {
    Game game;
    game.seed(2);
    game.player.patient = false;
    game.open(3);
    ASSERT_TRUE(game.player.playToMap());
    game.runFrames(20);
    ASSERT_TRUE(game.find("rewardPh"));
    nap(game, 30s);
    game.waitForVoice("appear3");
    game.tapWhenReady("page2");
    // The doors' common parent is what slides. It is kept and read again after the trip to the
    // shell, to see that the slide left no offset behind.
    const auto art = game.find("lvl1")->parent();
    // Waits for the middle of the slide, so that the next sleep, and then Back, interrupt a
    // movement in progress.
    ASSERT_TRUE(game.runUntil([&] { return art->x() < -400; }));
    nap(game, 5s);
    EXPECT_FALSE(game.find("page1") || game.find("page2") || game.reachablePoint(game.find("lvl3")));

    game.pressKey(Keyboard::BACK);
    ASSERT_TRUE(game.runUntilLevel("PelloraIntroLevel"));
    ASSERT_TRUE(game.player.playToMap());
    EXPECT_EQ(art->x(), 0);
    EXPECT_FALSE(game.find("rewardPh"));
    EXPECT_TRUE(game.player.enter(4));
}

TEST(MapTest, BackGoesToTheShellThroughTheTransitionsThatTheApplicationNames) {
    struct Listener : Mediator {
        Listener() : Mediator("displayRequests") {}
        [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override {
            return {foundation::GameEngineConsts::DISPLAY_LEVEL};
        }
        void handleNotification(const Notification& notification) override {
            // A body of another type unboxes to null and is skipped.
            if (const auto* request = notification.body.unbox<engine::DisplayRequest>()) {
                requests.emplace_back(request->levelName, request->tranCollectionID);
            }
        }
        std::vector<std::pair<std::string, std::string>> requests;
    };
    Game game;
    game.open(0);
    const auto listener = create<Listener>();
    // Registered once the map is open, so the request that led there is not recorded and exactly
    // one is expected.
    engine::GameEngineFacade::getInstance().registerMediator(listener);
    game.pressKey(Keyboard::BACK);
    ASSERT_TRUE(game.runUntilLevel("PelloraIntroLevel"));
    engine::GameEngineFacade::getInstance().removeMediator(listener->getMediatorName());
    EXPECT_THAT(listener->requests, ElementsAre(Pair("PelloraIntroLevel", "first")));
}

TEST(LoaderTest, ShowsThePickedCharacterForFifteenWakingFrames) {
    Game game;
    game.open(1);
    // A pick without a picture must show "", and coming after "frog" it must not show the frog
    // again.
    for (const auto& [picked, shown] : {std::pair("frog", "frog"), {"dragon", ""}, {"pellora", ""}}) {
        LocalStore::getLocal("pellora_member").data()["icon"] = picked;
        engine::GameEngineFacade::getInstance().displayLevel(Player::levelId(0));
        const auto cover = game.find("loader")->parent();
        const auto icon = cover->member<MovieClip>("icon");
        EXPECT_EQ(icon ? icon->currentLabel() : "", shown);
        // 10 + 4 waking frames leave the cover up and the 15th removes it; the five seconds asleep
        // in between must not count.
        game.runFrames(10);
        nap(game, 5s);
        game.runFrames(4);
        EXPECT_TRUE(cover->stage());
        game.runFrames(1);
        EXPECT_FALSE(cover->stage());
        ASSERT_TRUE(game.runUntilLevel(Player::levelId(0), 600ms));
        EXPECT_FALSE(game.find("loader"));
        // Back to a level, so that the next round again goes from level 1 to the map.
        game.open(1);
    }
}

TEST(MapTest, ALevelWithAFaultyFileLeadsBackToTheMap) {
    const TemporaryFolder data;
    // The damage is done to a copy, so the built data that other tests read stays whole. The
    // folder is declared before the Game and so outlives it.
    std::filesystem::copy(builtDataFolder(), data.path(), std::filesystem::copy_options::recursive);
    const auto levels = data.path() / "assets/generic/levels";
    // Three different faults: a missing file, a missing action and a list of the wrong length.
    // Each must be traced with its own reason.
    std::filesystem::remove(levels / "level1/main.movie");
    writeFile(levels / "level2/xml/actions.xml", "<actions/>");
    writeFile(levels / "level3/xml/logic.xml", "<logic><ducks><duck/></ducks></logic>");
    Game game({.device = {.appFolder = data.path()}});
    game.seed(3);
    game.open(0);
    for (const auto& [door, reason] :
         {std::pair("lvl1", "has not loaded"), {"lvl2", "no action [idle1]"}, {"lvl3", "lists 1 ducks, not 10"}}) {
        game.tapWhenReady(door);
        ASSERT_TRUE(game.runUntilLevel(Player::levelId(0)));
        EXPECT_TRUE(game.traced(reason)) << reason;
    }
    EXPECT_EQ(Game::stored("ro", "sessions"), "6,2,2,2");
}

} // namespace
} // namespace zorbel::test
