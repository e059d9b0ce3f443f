/*
 * Checks how `GameHelper` turns wins and session counts into the voices it picks, and how it keeps
 * them in the local store. Most tests plant progress with `setInitialData` or straight in the
 * store, move between levels, and read back a voice, a state or the record. Level 0 is the map.
 * Wins are listed from level 1, but sessions from the map, so the same index means different
 * levels in the two lists.
 */
#include "game/core/GameHelper.h"

#include "platform/storage/LocalStore.h"
#include "support/Harness.h"
#include "support/Singleton.h"

#include <set>

namespace zorbel::game {
namespace {

using namespace platform;
using testing::ElementsAre;

static_assert(test::MadeOnlyByInstance<GameHelper>);

class GameHelperTest : public testing::Test {
protected:
    GameHelperTest() { _progress.setIsStandalone(true); }

    // Gives a reference into the live store, so a test can plant a record through it as well as
    // read one.
    static Value& records() { return LocalStore::getLocal(GameHelper::STORE).data()["lang"]; }

    test::Harness _harness;
    GameHelper& _progress = GameHelper::getInstance();
};

TEST_F(GameHelperTest, TheMapGreetsUntilALevelHasBeenEntered) {
    _progress.setInitialData("ro", Array{}, Array{});
    EXPECT_EQ(_progress.getIntroForLevel(0), "intro0");
    _progress.setInitialData("ro", Array{}, Array{4});
    EXPECT_EQ(_progress.getIntroForLevel(0), "intro_WON_NONE");
    _progress.setInitialData("ro", Array{1, 1, 1, 1}, Array{4});
    EXPECT_EQ(_progress.getIntroForLevel(0), "intro_WON_FOUR");
    // The map was entered four times and level 1 once, without a win, so the voice is about level
    // 1 and no longer about the number of wins.
    _progress.setInitialData("ro", Array{}, Array{4, 1});
    EXPECT_EQ(_progress.getIntroForLevel(0), "intro_FAIL_1");
}

// A first win gives NOW and winning again gives NEXT, except that level 4 in "ro" gives NEXT
// either way. The idle remark is for the level after the wins: none gives lvl1, five give lvl6. In
// "en" it stays at lvl4 even with six wins.
TEST_F(GameHelperTest, TheComebackAndTheIdleRemarkFollowTheWins) {
    struct Case {
        std::string language;
        int wonBefore, cameFrom;
        bool wonThere;
        std::string comeback, idle;
    };
    for (const auto& [language, wonBefore, cameFrom, wonThere, comeback, idle] : {
             Case{"ro", 0, 1, false, "intro_FAIL_1", "idle_lvl11"},
             Case{"ro", 0, 1, true, "intro_NOW_1", "idle_lvl21"},
             Case{"ro", 1, 1, true, "intro_NEXT_1", "idle_lvl21"},
             Case{"ro", 1, 2, false, "intro_FAIL_2", "idle_lvl21"},
             Case{"en", 2, 3, false, "intro_FAIL_3", "idle_lvl31"},
             Case{"en", 2, 3, true, "intro_NOW_3", "idle_lvl41"},
             Case{"en", 6, 1, false, "intro_WON_ALL", "idle_lvl41"},
             Case{"ro", 3, 4, false, "intro_NEXT_3", "idle_lvl41"},
             Case{"ro", 3, 4, true, "intro_NEXT_4", "idle_lvl51"},
             Case{"ro", 5, 2, true, "intro_NEXT_5", "idle_lvl61"},
         }) {
        // Back to the map first, so that the level of the previous row does not count as the one
        // come from.
        _progress.setLevel(0);
        _progress.setInitialData(language, Array(wonBefore, 1), Array{1, 1});
        _progress.setLevel(cameFrom);
        if (wonThere) {
            _progress.setLevelSuccess(language, true, cameFrom);
        }
        EXPECT_EQ(_progress.getIntroForLevel(0, language), comeback);
        EXPECT_EQ(_progress.getIdle(0), idle) << comeback;
    }
}

TEST_F(GameHelperTest, PoolsGiveAllTheirVoicesAndHintsComeInStages) {
    _progress.setInitialData("ro", Array{1, 1}, Array{1, 1});
    std::set<std::string_view> heard;
    // The voices are drawn at random. If three are equally likely, 50 draws miss a given one with
    // a chance of (2/3)^50, about 2 in a billion.
    for (int draw = 0; draw < 50; ++draw) {
        heard.insert({_progress.getComeback("ro"), GameHelper::getFeedBack(true)});
    }
    EXPECT_THAT(heard, ElementsAre("intro_NEXT_2_1", "intro_NEXT_2_2", "jumpBadSnd1", "jumpBadSnd2", "jumpBadSnd3"));
    // Each further idle call on a level moves to the next group of hints; the fourth stays in the
    // last group.
    for (const auto* pattern : {"hint[1-3]", "hint[4-6]", "hint[7-9]", "hint[7-9]"}) {
        EXPECT_THAT(std::string(_progress.getIdle(1)), testing::MatchesRegex(pattern));
    }
}

// 20 percent is not yet a win, 19 is. The states of levels 2 and 3 change again on returning to
// the map, yet the stored wins remain zeros.
TEST_F(GameHelperTest, FewErrorsWinALevelInMemoryOnly) {
    GameHelper::initSO();
    _progress.setLevel(2);
    _progress.increaseLevelSessionCount("ro", 2);
    _progress.setLevelErrorsPercent(2, 20);
    EXPECT_EQ(_progress.getLevelState(2), 4);
    _progress.setLevelErrorsPercent(2, 19);
    EXPECT_EQ(_progress.getLevelState(2), 0);
    EXPECT_EQ(_progress.getLevelState(3), 2);
    _progress.setLevel(0);
    EXPECT_EQ(_progress.getLevelState(2), 1);
    EXPECT_EQ(_progress.getLevelState(3), 3);
    EXPECT_EQ(records().get("ro").get("levels").toText(), "0,0,0,0,0,0");
}

TEST_F(GameHelperTest, ADamagedRecordReadsAsZerosAndIsMendedByTheNextWrite) {
    // Three kinds of damage: "hu" is absent, "de" is not a dictionary, and "en" has good wins
    // beside unusable sessions. The good part must survive, so level 1 still counts as won in
    // "en".
    records() = Dictionary{{"en", Dictionary{{"levels", Array{1}}, {"sessions", "many"}}}, {"de", 7}};
    GameHelper::initSO();
    for (const auto* language : {"hu", "de", "en"}) {
        _progress.loadProgress(language);
        EXPECT_EQ(_progress.getLevelSucces(1), language == std::string("en"));
        EXPECT_EQ(_progress.getDiffSessCnt(), 0);
        _progress.increaseLevelSessionCount(language, 3);
        // Sessions start with the map, so level 3 is the fourth number.
        EXPECT_EQ(records().get(language).get("sessions").toText(), "0,0,0,1");
    }
    _progress.setLevelSuccess("en", true, 3);
    // Wins start with level 1, so level 3 is the third number, and the gap at level 2 is filled
    // with 0.
    EXPECT_EQ(records().get("en").get("levels").toText(), "1,0,1");
}

TEST_F(GameHelperTest, AWinThatCannotBeSavedIsKeptAndSavedWithTheNextWrite) {
    GameHelper::initSO();
    const File file = LocalStore::getLocal(GameHelper::STORE).file();
    const Bytes before = file.readBytes(limits::STORE_FILE);
    // Makes the next write fail, which is the one `setLevelSuccess` attempts.
    _harness.failWrite(1);
    _progress.setLevelSuccess("ro", true, 1);
    EXPECT_EQ(file.readBytes(limits::STORE_FILE), before);
    // Loading again finds the win although the file lacks it, so it comes from the store in
    // memory.
    _progress.loadProgress("ro");
    EXPECT_TRUE(_progress.getLevelSucces(1));
    // Counting a visit to the map writes the whole record, and the win goes to the file with it.
    _progress.increaseLevelSessionCount("ro", 0);
    EXPECT_THAT(std::string(asText(file.readBytes(limits::STORE_FILE))),
                testing::ContainsRegex(R"("levels":\s*\[\s*1)"));
}

} // namespace
} // namespace zorbel::game
