/*
 * Checks what the statistics helper keeps on disk by preparing files in the harness's data folder,
 * playing levels over simulated time and reading the JSON back. Every test goes through init
 * before it records or saves anything, since that call opens or creates the statistics. Ending a
 * level updates the totals under gl and appends a session under ss. Pictures have an index file of
 * their own, from which getOneCreation reads and updateCreations removes. The tests also cover
 * damaged files, failing writes and reporting to the game services instead of a file.
 */
#include "analytics/statistics/GameDataHelper.h"

#include "analytics/AnalyticsFixture.h"
#include "analytics/statistics/GUID.h"
#include "analytics/statistics/GameServices.h"
#include "platform/display/Bitmap.h"
#include "platform/mvc/Facade.h"
#include "support/OddFiles.h"
#include "support/RecordingExtension.h"
#include "support/Singleton.h"
#include "support/Throws.h"

#include <fmt/core.h>

namespace zorbel::analytics {
namespace {

using namespace platform;
using namespace test;
using namespace testing;
namespace fs = std::filesystem;

constexpr const char* STATISTICS = "documents/pellora/stats.obj";
// Entries in this index are paths relative to the documents folder, whereas the constants here
// start from the data folder.
constexpr const char* INDEX = "documents/pellora/creations.obj";

struct GameDataHelperTest : AnalyticsFixture {
    GameDataHelperTest() {
        // The facade asks this factory for a command when the helper reports that it is ready.
        // Counting in the factory is enough, so the command itself does nothing.
        facade->registerCommand(GameDataHelper::NOTIF_READY, [this] {
            struct Nothing : Command {
                void execute(const Notification&) override {}
            };
            ++readyCount;
            return create<Nothing>();
        });
    }

    // The last two flags select the game services and the local file. Here the file alone is used.
    void init() { helper.init("Zorbel", {}, false, true); }

    // Plays one whole level. The simulated clock moves between start and end, and that difference
    // becomes the session's time.
    void play(int level, Milliseconds time, bool success) {
        helper.startTrackLevel(level);
        harness.runFor(time);
        helper.endTrackLevel(level, success);
    }

    Ref<Facade> facade = create<Facade>();
    int readyCount = 0;
    GameDataHelper& helper = GameDataHelper::getInstance();
};

static_assert(MadeOnlyByInstance<GameDataHelper>);

// The first init writes the file at once, with empty totals and no sessions. A refresh has to find
// the same GUID again, and it reports readiness a second time.
TEST_F(GameDataHelperTest, TheFirstStartMakesTheFileWithANewGuid) {
    init();
    const auto guid = helper.getUDID().value();
    EXPECT_THAT(guid, MatchesRegex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}"));
    EXPECT_NE(GUID::create(), guid);
    EXPECT_EQ(read(STATISTICS), R"({"UDID":")" + guid + R"(","Zorbel":{"gl":{},"ss":[]}})");
    helper.refresh();
    EXPECT_EQ(helper.getUDID(), guid);
    EXPECT_EQ(readyCount, 2);
}

// Times are cut to whole seconds per session before they are added: 12.9 s, 30 s and 0.4 s give 12
// + 30 + 0 = 42, not 43. The entry of the other game must survive the rewriting of the file.
TEST_F(GameDataHelperTest, AddsUpSessionsAndKeepsOtherGames) {
    write(STATISTICS, R"({"UDID":"ID","Other":{"gl":{"4":{"s":1}}}})");
    init();
    play(1, 12900ms, true);
    // The write for the 30 s session fails, so the file still shows one session. The session stays
    // in memory and reaches the file together with the next one.
    harness.failWrite(1);
    play(1, 30s, true);
    EXPECT_THAT(readJson(STATISTICS).get("Zorbel").get("ss").elements(), SizeIs(1));
    play(1, 400ms, false);
    // This level was never started, so its end counts as a failure with a time of 0.
    helper.endTrackLevel(2, false);

    const auto game = readJson(STATISTICS).get("Zorbel");
    EXPECT_EQ(toJson(game.get("gl")), R"({"1":{"t":42,"s":2,"f":1},"2":{"t":0,"s":0,"f":1}})");
    // The session carries the moment of its end: 12.9 s and 30 s after the start of the test gives
    // second 42. Month and day are written without leading zeros, and the day may be either of two
    // because local time depends on the time zone.
    EXPECT_THAT(toJson(game.get("ss").at(1)), MatchesRegex(R"(.*"2024-3-1[45] [0-9]+:[0-9]+:42","t":30,"s":1,"l":1.)"));
    helper.refresh();
    EXPECT_TRUE(helper.getAwardWon("Other", "4", ""));
    EXPECT_FALSE(helper.getAwardWon("Zorbel", "2", ""));
    EXPECT_THAT([&] { helper.endTrackLevel(-1, true); }, failsWith("Level id must be positive!"));
}

// The file starts with the full number of sessions, numbered from 0 by their time. One more pushes
// out the oldest, so the front is now number 1. The totals of level 1 stay at 5 and 9, because
// they are not recomputed from the sessions that remain.
TEST_F(GameDataHelperTest, KeepsTheNewestSessionsAndAllTheirTotals) {
    Array sessions;
    for (std::size_t number = 0; number < GameDataHelper::MAX_SESSIONS; ++number) {
        sessions.emplace_back(Dictionary{{"d", "2024-1-1 0:0:0"}, {"t", number}, {"s", 1}, {"l", 1}});
    }
    write(STATISTICS,
          toJson(Dictionary{{"UDID", "ID"},
                            {"Zorbel", Dictionary{{"gl", Dictionary{{"1", Dictionary{{"t", 5}, {"s", 9}, {"f", 0}}}}},
                                                  {"ss", sessions}}}}));
    init();
    play(2, 3s, false);
    const auto game = readJson(STATISTICS).get("Zorbel");
    const auto& kept = game.get("ss").elements();
    ASSERT_THAT(kept, SizeIs(GameDataHelper::MAX_SESSIONS));
    EXPECT_EQ(kept.front().get("t"), 1);
    EXPECT_EQ(kept.back().get("l"), 2);
    EXPECT_EQ(toJson(game.get("gl")), R"({"1":{"t":5,"s":9,"f":0},"2":{"t":3,"s":0,"f":1}})");
}

// 10.1 s before the sleep and 10 s after it make 20.1 s, stored as 20. The 60 s in between do not
// count.
TEST_F(GameDataHelperTest, TimeAsleepDoesNotCount) {
    init();
    helper.startTrackLevel(1);
    harness.runFor(10100ms);
    helper.sleep();
    harness.runFor(60s);
    helper.wakeup();
    harness.runFor(10s);
    // Waking without a sleep before it must not restart the measurement, or the last 10 s would be
    // lost.
    helper.wakeup();
    helper.endTrackLevel(1, true);
    EXPECT_EQ(helper.getGameData()->get("ss").at(0).get("t"), 20);
}

// A file that cannot be understood is moved to a numbered name, never overwritten, and new
// statistics begin in its place. The number rises with each case because the earlier copies are
// still there.
TEST_F(GameDataHelperTest, AFileThatIsNotUnderstoodIsSetAsideForNewStatistics) {
    const auto setAside = [](int number) { return std::string(STATISTICS) + ".damaged-" + std::to_string(number); };
    // Both helpers return a function that creates the obstacle and tells what it put there. That
    // text is later compared with what is found under the new name.
    const auto holding = [this](std::string content) {
        return [this, content] {
            write(STATISTICS, content);
            return content;
        };
    };
    const auto inPlace = [this](std::string_view what, auto make) {
        return [this, what, make] {
            make(harness.dataFolder() / STATISTICS);
            return std::string(what);
        };
    };
    const auto describe = [this](const std::string& path) {
        const auto native = harness.dataFolder() / path;
        // The FIFO is recognised before anything is opened, since opening one for reading waits
        // for a writer.
        return fs::is_fifo(native) ? "a FIFO" : fs::is_directory(native) ? "a folder" : read(path);
    };
    // Only this game's entry is not understood in the last two: the device's GUID and the other games are kept.
    const std::pair<std::function<std::string()>, bool> cases[] = {
        {holding(""), false},
        {holding("{"), false},
        {holding("[]"), false},
        {holding("null"), false},
        {holding("{}"), false},
        {inPlace("a FIFO", makeFifo), false},
        {inPlace("a folder", [](const fs::path& path) { fs::create_directories(path); }), false},
        {holding(R"({"UDID":"ID","Other":{"x":1},"Zorbel":3})"), true},
        {holding(R"({"UDID":"ID","Other":{"x":1},"Zorbel":{"gl":{"1":[]},"ss":[]}})"), true},
    };
    int number = 0;
    for (const auto& [make, keepsTheRest] : cases) {
        // The obstacle of the previous case has been replaced by a regular file, which has to go
        // before a FIFO or folder can take its name.
        fs::remove_all(harness.dataFolder() / STATISTICS);
        const auto before = make();
        SCOPED_TRACE(before);
        init();
        play(1, 1s, true);
        EXPECT_EQ(describe(setAside(++number)), before);
        const auto statistics = readJson(STATISTICS);
        EXPECT_EQ(statistics.get("UDID"), helper.getUDID().value());
        // Where the rest is kept, the old GUID stays; otherwise the device gets a new one.
        EXPECT_EQ(statistics.get("UDID") == "ID", keepsTheRest);
        EXPECT_EQ(statistics.get("Other").get("x") == 1, keepsTheRest);
        EXPECT_EQ(toJson(statistics.get("Zorbel").get("gl")), R"({"1":{"t":1,"s":1,"f":0}})");
    }
    EXPECT_EQ(readyCount, number);

    // Without room for the new file, the statistics stay closed, and what was there stays set aside.
    write(STATISTICS, "{");
    // Setting the old file aside still works, but writing the new one fails. The level played next
    // is not recorded, and a later refresh starts the statistics after all, with just the level
    // played after it.
    harness.failWrite(1);
    init();
    play(1, 1s, true);
    EXPECT_TRUE(harness.traced("Please init the helper first"));
    EXPECT_EQ(read(setAside(++number)), "{");
    helper.refresh();
    play(1, 1s, true);
    EXPECT_THAT(readJson(STATISTICS).get("Zorbel").get("ss").elements(), SizeIs(1));
}

// A file that cannot be opened may be perfectly good, so it is neither set aside nor replaced. The
// helper does without statistics for the whole run instead.
TEST_F(GameDataHelperTest, FilesThatCannotBeReadAreLeftAsTheyAreAndTheStatisticsStayClosed) {
    const std::string statistics = R"({"UDID":"ID","Zorbel":{"gl":{},"ss":[]}})";
    const std::string index = R"({"creations":["pellora/Zorbel/1.jpg"]})";
    write(STATISTICS, statistics);
    write(INDEX, index);
    {
        const UnreadableFile unreadableStatistics(harness.dataFolder() / STATISTICS);
        const UnreadableFile unreadableIndex(harness.dataFolder() / INDEX);
        init();
        helper.saveCreation(*create<BitmapData>(4, 4, false, 0xFFFFFFFFU));
    }
    play(1, 1s, true);
    // Updating the index must not write a new one over the list that could not be read.
    helper.updateCreations();

    const auto path = (harness.dataFolder() / STATISTICS).string();
    EXPECT_THAT(harness.traceLines(),
                Contains(fmt::format("Error: {0} is left as it is, and no statistics are kept in this run: "
                                     "Cannot open {0}: Permission denied",
                                     path)));
    EXPECT_TRUE(harness.traced("Please init the helper first"));
    EXPECT_EQ(readyCount, 0);
    EXPECT_FALSE(helper.getUDID());
    for (const auto& [file, content] : {std::pair{STATISTICS, statistics}, std::pair{INDEX, index}}) {
        fs::permissions(harness.dataFolder() / file, fs::perms::owner_read);
        EXPECT_EQ(read(file), content);
    }
    // Two entries in the folder are the two original files: no copy was set aside, and no picture
    // was stored without a place in the index.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), {}), 2);
}

// File names are built from the time in seconds, and no time passes between the two saves, so the
// second picture needs a different name. Pictures come back in the order in which they were saved.
TEST_F(GameDataHelperTest, TwoPicturesOfOneSecondBothSurvive) {
    init();
    EXPECT_FALSE(helper.getOneCreation());
    EXPECT_EQ(read(INDEX), "{}");
    const auto colors = {0xFFFFFFFFU, 0xFF000000U};
    for (const auto color : colors) {
        helper.saveCreation(*create<BitmapData>(4, 4, false, color));
    }
    const auto first = readJson(INDEX).get("creations").at(0).toText();
    EXPECT_EQ(first, "pellora/Zorbel/" + Date::now().format("yyyyMMddHHmmss") + ".jpg");
    for (const auto color : colors) {
        EXPECT_EQ(Pixels::decode(helper.getOneCreation().value()).colorAt(1, 1), color);
        // Takes the picture just read off the list, which makes the next one current. The file
        // itself stays on disk, as the last line of the test checks.
        helper.updateCreations();
    }
    EXPECT_FALSE(helper.getOneCreation());
    EXPECT_NE(read("documents/" + first), "");
}

// Of the seven entries, just the last one names an existing file inside the pellora folder. The
// others are outside it, climb out of it, are absolute, are missing or are not text. All are
// skipped, and the update removes them along with the good one.
TEST_F(GameDataHelperTest, TheIndexCannotNameAFileOutsideItsFolder) {
    write("documents/diary", "secret");
    write("secret", "secret");
    write("documents/pellora/good.jpg", "picture");
    write(INDEX,
          toJson(Dictionary{{"creations", Array{"diary", "pellora/../diary", "../secret", 5, "pellora/gone.jpg",
                                                (harness.dataFolder() / "secret").string(), "pellora/good.jpg"}}}));
    init();
    EXPECT_EQ(helper.getOneCreation(), toBytes("picture"));
    helper.updateCreations();
    EXPECT_EQ(read(INDEX), R"({"creations":[]})");
}

// The play before signing in reports nothing, while each of the three plays after it reports a
// score, the failed one included.
TEST_F(GameDataHelperTest, ReportsToTheGameServicesOnceSignedIn) {
    const auto services = RecordingExtension::install(GameServices::EXTENSION_ID);
    helper.init("Zorbel", {"", "grp.pello.one"}, true, false);
    play(1, 1s, true);
    services->sendStatus("signIn.success");
    services->sendStatus("achievements.success", R"([{"id":"grp.pello.one"}])");
    play(1, 2s, true);
    play(1, 3s, false);
    play(2, 4s, true);
    EXPECT_THAT(services->calls,
                ElementsAre("init()", "signIn()", "loadAchievements()", "loadLeaderboard(grp.pello.pellora)",
                            "reportScore(grp.pello.pellora,2)", "reportAchievement(grp.pello.one,12.23)",
                            "reportScore(grp.pello.pellora,3)", "reportScore(grp.pello.pellora,4)"));
    EXPECT_EQ(readyCount, 1);
    // Awards are asked for by the last part of their id, without the grp.pello prefix.
    EXPECT_TRUE(helper.getAwardWon("", "", "one"));
    EXPECT_FALSE(helper.getAwardWon("", "", "two"));
    // With the local file switched off, nothing may be written at all.
    EXPECT_EQ(harness.writeCount(), 0);
}

} // namespace
} // namespace zorbel::analytics
