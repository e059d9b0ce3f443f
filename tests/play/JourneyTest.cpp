// Whole visits and whole games, as a child plays them.
#include "engine/host/GameEvent.h"
#include "platform/display/MovieClip.h"
#include "play/support/Game.h"

#include <fmt/core.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;

std::string rights(int count) {
    return std::string(count, 'r');
}

/// The right answers that a visit of the level asks for.
int answersOf(int level) {
    // Indexed by level, with a filler at 0; at() throws for a level above 6.
    return std::array{0, 4, 4, 20, 10, 20, 10}.at(level);
}

/// What a visit reports. Levels 4 to 6 report their choices as level 3's.
Texts reportsOf(int level, std::string_view answers, std::string_view result) {
    // Level 5 with "wr" and "Fail" gives "Level 5 Start", "choice_level3 wrong", "choice_level3
    // right", "Level 5 Fail".
    Texts reports{fmt::format("Level {} Start", level)};
    for (const char answer : answers) {
        reports.push_back(fmt::format("choice_level{} {}", std::min(level, 3), answer == 'r' ? "right" : "wrong"));
    }
    reports.push_back(fmt::format("Level {} {}", level, result));
    return reports;
}

// Goes by whether a door can be tapped now, not by what is unlocked. Doors on the other page are
// left out, which is why the list after level 4 is 4 and 5 without 1 to 3.
std::vector<int> openDoors(Game& game) {
    std::vector<int> doors;
    for (int level = 1; level <= 6; ++level) {
        if (game.reachablePoint(game.find(fmt::format("lvl{}", level)))) {
            doors.push_back(level);
        }
    }
    return doors;
}

struct Sequel {
    /// The last words of the level, what the map then says, and the doors that can then be tapped.
    std::string outro;
    Texts mapVoices;
    std::vector<int> doors;
};

/// Wins the level for the first time, from the map and back to it.
void win(Game& game, int level, const Sequel& expected) {
    SCOPED_TRACE(fmt::format("level {}", level));
    ASSERT_TRUE(game.player.enter(level));
    game.answer(rights(answersOf(level)));
    // The current level is "" once the level has been left and before the map is up. Taking the
    // voices at this point keeps the level's words apart from the map's.
    ASSERT_TRUE(game.runUntilLevel(""));
    const Texts voices = game.takeVoices();
    EXPECT_THAT(voices, Contains(StartsWith("introSnd0")));
    EXPECT_EQ(voices.back(), expected.outro);
    EXPECT_EQ(game.takeReports(), reportsOf(level, rights(answersOf(level)), "Success"));

    game.waitForMap();
    // Empties the sounds so far, so that the checks below concern what follows on the map.
    std::ignore = game.takeSoundsPlayed();
    game.runFor(18s);
    EXPECT_EQ(game.takeVoices(), expected.mapVoices);
    // Levels 1 to 3 give a reward, seen both in its sound and in its report; for levels 4 to 6
    // neither may appear.
    EXPECT_EQ(game.played("magie_reward"), level <= 3);
    EXPECT_EQ(game.takeReports(), level <= 3 ? Texts{fmt::format("reward_level{} given", level)} : Texts());
    EXPECT_EQ(openDoors(game), expected.doors);
}

TEST(JourneyTest, RomanianFromEmptyStorageToSixWins) {
    // No language is given, and the progress still ends up under "ro".
    Game game({.language = ""});
    game.boot();
    ASSERT_TRUE(game.player.playToMap());
    game.waitForSilence();
    EXPECT_EQ(game.takeVoices().back(), "intro0");
    EXPECT_THAT(openDoors(game), ElementsAre(1));
    // win() compares complete lists of reports, so those from the start-up must go first.
    std::ignore = game.takeReports();

    win(game, 1, {"outroWinSnd", {"intro_NOW_1", "appear1"}, {1, 2}});
    win(game, 2, {"outroWinSnd", {"intro_NOW_2", "appear2"}, {1, 2, 3}});
    EXPECT_FALSE(game.find("page2"));
    // The third win leaves page 1 in view, so door 4 is not listed yet, although the map has
    // spoken "appear3".
    win(game, 3, {"outroWinSnd", {"intro_NOW_3", "appear3"}, {1, 2, 3}});
    win(game, 4, {"outroRun", {"appear4"}, {4, 5}});
    win(game, 5, {"outroRun", {"appear5"}, {4, 5, 6}});
    win(game, 6, {"outroRun2", {"intro_NEXT_6"}, {4, 5, 6}});
    EXPECT_EQ(Game::stored("ro", "levels"), "1,1,1,1,1,1");
    // The map comes first: one visit at the start and one after each of six wins make 7. Each
    // level was entered once.
    EXPECT_EQ(Game::stored("ro", "sessions"), "7,1,1,1,1,1,1");
    game.waitForVoice("idle_lvl01");
    EXPECT_TRUE(game.player.enter(1));
    EXPECT_FALSE(game.traced("[ERROR]"));
}

class LanguageTest : public TestWithParam<std::string> {};

TEST_P(LanguageTest, HasThreeLevelsOnOnePage) {
    // The second letter differs in each of the five codes, so every language gets its own seed,
    // and the same one on every run.
    Game game({.language = GetParam(), .device = {.seed = static_cast<std::uint64_t>(GetParam()[1])}});
    game.player.patient = false;
    game.open(0);
    win(game, 1, {"outroWinSnd", {"intro_NOW_1", "appear1"}, {1, 2}});
    win(game, 2, {"outroWinSnd", {"intro_NOW_2", "appear2"}, {1, 2, 3}});
    // Without "appear3", unlike Romanian, because no fourth level follows here.
    win(game, 3, {"outroWinSnd", {"intro_NOW_3"}, {1, 2, 3}});
    EXPECT_FALSE(game.find("page2"));
    game.waitForVoice("idle_lvl41");
    EXPECT_TRUE(game.played("locale/" + GetParam() + "/levels/intro/"));
    EXPECT_EQ(Game::stored(GetParam(), "levels"), "1,1,1");
    // Wins in one language must leave the Romanian progress untouched.
    EXPECT_EQ(Game::stored("ro", "levels"), "0,0,0,0,0,0");
}

// The language code becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Other, LanguageTest, Values("en", "de", "es", "bg", "hu"),
                         [](const auto& test) { return test.param; });

class ScoreTest : public TestWithParam<int> {};

TEST_P(ScoreTest, IsLostWithOneSlipTooManyAndWonAtTheBoundary) {
    const int level = GetParam();
    // Indexed by level. Level 4 allows 2 slips, so the test plays 3 for a "Fail" and then 2 for a
    // "Success".
    const int slipsAllowed = std::array{0, 1, 1, 5, 2, 5, 5}.at(level);
    Game game({.device = {.width = 1024, .height = 768}});
    // Prepares the wins of the levels before this one, so that the level under test has not been
    // won yet.
    game.seed(level - 1);
    // Slips come first and the right answers after them, so the reports have a known order and the
    // result hangs on the number of slips alone.
    const auto play = [&](int slips, std::string_view result) {
        game.open(level);
        game.player.patient = true;
        game.answer(std::string(slips, 'w'));
        game.player.patient = false;
        game.answer(rights(answersOf(level)));
        ASSERT_TRUE(game.runUntilLevel(""));
        EXPECT_EQ(game.takeReports(), reportsOf(level, std::string(slips, 'w') + rights(answersOf(level)), result));
    };

    play(slipsAllowed + 1, "Fail");
    EXPECT_EQ(game.takeVoices().back(), "outroFailSnd0");
    game.waitForMap();
    // Levels 1 to 3 have a line of their own for a failure. Later ones repeat the invitation of
    // the level before: a lost level 5 gives "intro_NEXT_4". The format is chosen while running,
    // hence fmt::runtime.
    EXPECT_THAT(game.takeVoices(),
                ElementsAre(fmt::format(level <= 3 ? fmt::runtime("intro_FAIL_{}") : fmt::runtime("intro_NEXT_{}"),
                                        level <= 3 ? level : level - 1)));
    const std::string before = Game::stored("ro", "levels");
    play(slipsAllowed, "Success");
    // The win appends one entry; level 1 starts from an empty list and so takes no comma.
    EXPECT_EQ(Game::stored("ro", "levels"), before + (level > 1 ? ",1" : "1"));
}

INSTANTIATE_TEST_SUITE_P(Level, ScoreTest, Range(1, 7), PrintToStringParamName());

TEST(JourneyTest, ProgressOutlastsARestartAndBelongsToItsLanguage) {
    const TemporaryFolder data;
    // Each call builds a Game on the same data folder and destroys it on return, so nothing but
    // the stored files can carry over to the next.
    const auto restart = [&](const std::string& language, const std::function<void(Game&)>& play) {
        Game game({.language = language, .device = {.dataFolder = data.path()}});
        game.player.patient = false;
        game.open(0);
        play(game);
    };
    restart("de", [](Game& game) {
        ASSERT_TRUE(game.player.enter(1));
        ASSERT_TRUE(game.player.playToMap());
    });
    restart("hu", [](Game& game) {
        EXPECT_THAT(game.takeVoices(), ElementsAre("intro0"));
        EXPECT_THAT(openDoors(game), ElementsAre(1));
    });
    restart("de", [](Game& game) {
        EXPECT_THAT(game.takeVoices(), ElementsAre("intro_NEXT_1"));
        EXPECT_THAT(openDoors(game), ElementsAre(1, 2));
        game.open(1);
        // Two slips would lose level 1 on a first visit. As it has been won before, the outro is
        // neutral and the stored win remains.
        game.answer("wwrrrr");
        game.waitForVoice("outroNeutralSnd0");
        EXPECT_EQ(Game::stored("de", "levels"), "1,0,0");
    });
}

TEST(JourneyTest, AHostIsToldOfVisitsAndWinsAndNothingIsStored) {
    using namespace engine;
    Game game;
    Texts told;
    // The listener holds this by reference, so assigning false later changes its next reply. The
    // offset of -100 puts the duck's parent at 135; without it the parent stands at 35.
    Value resizeAnswer = Dictionary{{"x", -100}};
    const auto host = game.stage().subscribe<GameEvent>(GameEvent::GAME_EVENT, [&](GameEvent& event) {
        const std::string& action = event.getAction();
        if (action == GlobalEventConsts::ACTION_GET_RESIZE_PARAMETERS) {
            event.setResponse(resizeAnswer);
        } else if (action.starts_with(GameEvent::GAME_EVENT)) {
            const Value& request = event.getRequest();
            // Keeps the part after the last underscore and the level, as in "setLevelSuccess 2". A
            // request that is a dictionary is reduced to its "level" entry, others are printed
            // whole.
            told.push_back(action.substr(action.rfind('_') + 1) + " " +
                           (request.is<Dictionary>() ? request.get("level") : request).toText());
        } else {
            event.setResponse(action == GlobalEventConsts::ACTION_GET_LANGAUGE ? Value("ro") : Value(true));
        }
    });
    game.launch();
    game.game().init(game.stage(), "");
    ASSERT_TRUE(game.runUntil([&] { return !told.empty(); }));
    game.game().start();
    game.player.patient = false;
    game.open(2);
    EXPECT_EQ(game.player.duck(1)->parent()->x(), 135);
    resizeAnswer = false;
    game.answer("rr");
    EXPECT_EQ(game.player.duck(1)->parent()->x(), 35);
    ASSERT_TRUE(game.player.playToMap());

    // The first message is matched by the wildcard, so its content is left open while its place is
    // still counted.
    EXPECT_THAT(told, ElementsAre(_, "startTrackVisitedLevel 0", "startTrackVisitedLevel 2", "setLevelSuccess 2",
                                  "setCurrentSession 2", "startTrackVisitedLevel 0"));
    game.runFor(10s);
    EXPECT_THAT(game.takeVoices().back(), StartsWith("intro0"));
    // A door opens with the win of the level before it. Level 2 was opened directly and won, which
    // opens door 3, while door 2 still waits for level 1.
    EXPECT_THAT(openDoors(game), ElementsAre(1, 3));
    // The host was told of the win, so the local record must stay at zeros.
    EXPECT_EQ(Game::stored("ro", "levels"), "0,0,0,0,0,0");
    EXPECT_EQ(Game::stored("ro", "sessions"), "0,0,0,0,0,0,0");
}

} // namespace
} // namespace zorbel::test
