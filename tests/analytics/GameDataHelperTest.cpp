#include "analytics/statistics/GameDataHelper.h"

#include "analytics/AnalyticsFixture.h"
#include "analytics/statistics/GUID.h"
#include "analytics/statistics/GameServices.h"
#include "platform/display/Bitmap.h"
#include "platform/mvc/Facade.h"
#include "support/RecordingExtension.h"
#include "support/Singleton.h"
#include "support/Throws.h"

namespace zorbel::analytics {
namespace {

using namespace platform;
using namespace test;
using namespace testing;

constexpr const char* STATISTICS = "documents/pellora/stats.obj";
constexpr const char* INDEX = "documents/pellora/creations.obj";

struct GameDataHelperTest : AnalyticsFixture {
    GameDataHelperTest() {
        facade->registerCommand(GameDataHelper::NOTIF_READY, [this] {
            struct Nothing : Command {
                void execute(const Notification&) override {}
            };
            ++readyCount;
            return create<Nothing>();
        });
    }

    void init() { helper.init("Zorbel", {}, false, true); }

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

TEST_F(GameDataHelperTest, AddsUpSessionsAndKeepsOtherGames) {
    write(STATISTICS, R"({"UDID":"ID","Other":{"gl":{"4":{"s":1}}}})");
    init();
    play(1, 12900ms, true);
    harness.failWrite(1);
    play(1, 30s, true);
    EXPECT_THAT(readJson(STATISTICS).get("Zorbel").get("ss").elements(), SizeIs(1));
    play(1, 400ms, false);
    helper.endTrackLevel(2, false);

    const auto game = readJson(STATISTICS).get("Zorbel");
    EXPECT_EQ(toJson(game.get("gl")), R"({"1":{"t":42,"s":2,"f":1},"2":{"t":0,"s":0,"f":1}})");
    EXPECT_THAT(toJson(game.get("ss").at(1)), MatchesRegex(R"(.*"2024-3-1[45] [0-9]+:[0-9]+:42","t":30,"s":1,"l":1.)"));
    helper.refresh();
    EXPECT_TRUE(helper.getAwardWon("Other", "4", ""));
    EXPECT_FALSE(helper.getAwardWon("Zorbel", "2", ""));
    EXPECT_THAT([&] { helper.endTrackLevel(-1, true); }, failsWith("Level id must be positive!"));
}

TEST_F(GameDataHelperTest, TimeAsleepDoesNotCount) {
    init();
    helper.startTrackLevel(1);
    harness.runFor(10100ms);
    helper.sleep();
    harness.runFor(60s);
    helper.wakeup();
    harness.runFor(10s);
    helper.wakeup();
    helper.endTrackLevel(1, true);
    EXPECT_EQ(helper.getGameData()->get("ss").at(0).get("t"), 20);
}

TEST_F(GameDataHelperTest, AFileThatIsNotUnderstoodIsSetAsideForNewStatistics) {
    const auto setAside = [](int number) { return std::string(STATISTICS) + ".damaged-" + std::to_string(number); };
    int number = 0;
    for (const auto* content : {"", "{", "[]", "null", "{}", R"({"UDID":"ID","Zorbel":3})",
                                R"({"UDID":"ID","Zorbel":{"gl":{"1":[]},"ss":[]}})"}) {
        SCOPED_TRACE(content);
        write(STATISTICS, content);
        init();
        play(1, 1s, true);
        EXPECT_EQ(read(setAside(++number)), content);
        const auto statistics = readJson(STATISTICS);
        EXPECT_EQ(statistics.get("UDID"), helper.getUDID().value());
        EXPECT_NE(statistics.get("UDID"), "ID");
        EXPECT_EQ(toJson(statistics.get("Zorbel").get("gl")), R"({"1":{"t":1,"s":1,"f":0}})");
    }
    EXPECT_EQ(readyCount, number);

    // Without room for the new file, the statistics stay closed, and what was there stays set aside.
    write(STATISTICS, "{");
    harness.failWrite(1);
    init();
    play(1, 1s, true);
    EXPECT_TRUE(harness.traced("Please init the helper first"));
    EXPECT_EQ(read(setAside(++number)), "{");
    helper.refresh();
    play(1, 1s, true);
    EXPECT_THAT(readJson(STATISTICS).get("Zorbel").get("ss").elements(), SizeIs(1));
}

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
        helper.updateCreations();
    }
    EXPECT_FALSE(helper.getOneCreation());
    EXPECT_NE(read("documents/" + first), "");
}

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
    EXPECT_TRUE(helper.getAwardWon("", "", "one"));
    EXPECT_FALSE(helper.getAwardWon("", "", "two"));
    EXPECT_EQ(harness.writeCount(), 0);
}

} // namespace
} // namespace zorbel::analytics
