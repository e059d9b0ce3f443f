#include "analytics/AnalyticsFixture.h"
#include "analytics/extensions/Extensions.h"
#include "analytics/monitor/AppMonitor.h"
#include "foundation/settings/Settings.h"
#include "platform/core/Limits.h"
#include "support/HttpServer.h"
#include "support/OddFiles.h"
#include "support/RecordingExtension.h"
#include "support/Singleton.h"

#include <fmt/core.h>

namespace zorbel::analytics {
namespace {

using namespace platform;
using namespace test;
using namespace testing;
namespace fs = std::filesystem;

struct GameTrackerTest : AnalyticsFixture {
    Ref<RecordingExtension> service = RecordingExtension::install(Track::EXTENSION_ID);
    GameTracker& tracker = GameTracker::getInstance();
};

static_assert(MadeOnlyByInstance<GameTracker> && MadeOnlyByInstance<AppMonitor> && MadeOnlyByInstance<URLUtils>);

TEST_F(GameTrackerTest, ReportsNothingUntilItIsSetUp) {
    tracker.startTrackLevel("Map");
    tracker.setNativeTracker(create<Track>());
    tracker.trackChoice(true, 1);
    tracker.setAccount({"UA", "App", "ID"});
    tracker.setCategory("click");
    tracker.startTrackLevel("Map");
    EXPECT_THAT(service->calls, IsEmpty());
    EXPECT_THAT(harness.traceLines(),
                ElementsAre(EndsWith("Start track level [Map]"), EndsWith("Native tracker not initialized!"),
                            EndsWith("Google account not initialized!"), EndsWith("Unknown category!"), _,
                            EndsWith("Category has not been set!")));
}

TEST_F(GameTrackerTest, NamesEachReportAndItsGlobalCopy) {
    tracker.setNativeTracker(create<Track>());
    tracker.setAccount({"UA", "App", "ID", "ALL"});
    tracker.setCategory("leveledGame");
    tracker.initAppMonitor();
    tracker.startTrackLevel("Map");
    tracker.trackChoice(false, 3);
    tracker.trackLevelEnd(true, 2, false);
    tracker.trackLevelReward(1, false);
    tracker.trackCustomEventWithCategory("Level 2", "Start", "", 0);
    EXPECT_THAT(service->calls,
                ElementsAre("trackLevel(UA,App,ID,Map)", "trackLevel(ALL,App,ID,App_Map)",
                            "trackEvent(UA,App,ID,leveledGame,choice_level3,wrong,3)",
                            "trackEvent(ALL,App,ID,App,choice_level3,wrong,3)",
                            "trackEvent(UA,App,ID,leveledGame,levelEnd_level2,succesful,2)",
                            "trackEvent(UA,App,ID,leveledGame,reward_level1,given,1)",
                            "trackEvent(UA,App,ID,Level 2,Start,,0)", "trackEvent(ALL,App,ID,App_Level 2,Start,,0)"));

    tracker.trackCustomEventWithCategory("Level 2", "Fail", "", -1);
    EXPECT_EQ(readJson("home/DataPackage.txt").at(0).get("category"), "Level 2");
}

using ExtensionsTest = AnalyticsFixture;

TEST_F(ExtensionsTest, DoNothingWhereTheDeviceLacksThem) {
    Track::current().trackLevel("UA", "App", "ID", "Map");
    AdWords::remarket("id", "label");
    create<Speech>()->listen();
    OpenApp::openApp("other");
    EXPECT_FALSE(AdWords::isSupported() || create<Speech>()->isSupported() || OpenApp::ckeckApp("other"));
}

TEST_F(ExtensionsTest, KeepOneContextUntilItIsDisposed) {
    const auto apps = RecordingExtension::install(OpenApp::EXTENSION_ID);
    apps->answers["checkApp"] = true;
    EXPECT_TRUE(OpenApp::ckeckApp("other"));
    OpenApp::openApp("other");
    EXPECT_THAT(apps->calls, ElementsAre("checkApp(other)", "openApp(other)"));
    EXPECT_THAT(apps->contextTypes, ElementsAre("openApp"));

    const auto ads = RecordingExtension::install(AdWords::EXTENSION_ID);
    AdWords::remarket("id", "label");
    AdWords::dispose();
    EXPECT_TRUE(AdWords::isSupported());
    EXPECT_EQ(ads->disposals, 1);
    EXPECT_THAT(ads->contextTypes, SizeIs(2));
}

TEST_F(ExtensionsTest, SpeechReportsEachResultOnce) {
    const auto extension = RecordingExtension::install(Speech::EXTENSION_ID);
    const auto speech = create<Speech>();
    std::vector<std::string> heard;
    const auto note = [&](speechToTextEvent& event) { heard.push_back(event.type() + " " + event.data()); };
    const auto listeners = {speech->subscribe<speechToTextEvent>(speechToTextEvent::VOICE_RECOGNIZED, note),
                            speech->subscribe<speechToTextEvent>(speechToTextEvent::VOICE_NOT_RECOGNIZED, note)};
    speech->listen();
    speech->startListening();
    speech->stopListening();
    extension->sendStatus("VOICE_RECOGNIZED", "trei");
    extension->sendStatus("ERROR", "noise");
    EXPECT_THAT(heard, ElementsAre("VOICE_RECOGNIZED trei", "VOICE_NOT_RECOGNIZED noise"));
}

struct AppMonitorTest : AnalyticsFixture {
    static constexpr const char* PATH = "/appmonitor-events-package-upload";
    static constexpr const char* PENDING = "home/DataPackage.txt";

    void play(std::string_view level) {
        monitor.trackEvent("App", level, "Start", "", 0);
        monitor.trackEvent("App", level, "Success", "", 1);
    }

    static std::string levelsIn(const std::string& json) {
        std::string levels;
        for (const auto records = parseJson(json); const auto& record : records.elements()) {
            levels += record.get("category").toText();
        }
        return levels;
    }

    std::vector<std::string> uploads() const {
        std::vector<std::string> all;
        for (const auto& request : server.requests()) {
            all.push_back(levelsIn(request.fields.at("dataPackage")));
        }
        return all;
    }

    /// While the upload of the next tick waits for its reply, and then the reply comes.
    void playDuringAnUpload(std::string_view level) {
        server.reply(PATH, {.delivery = HttpReply::Delivery::Stalled});
        harness.runFor(30s);
        play(level);
        server.release();
        harness.runFor(1s);
    }

    void initWithServer() {
        foundation::Settings::current().monitorServer = server.url();
        monitor.init();
        harness.runFor(1s);
    }

    HttpServer server;
    AppMonitor& monitor = AppMonitor::getInstance();
};

TEST_F(AppMonitorTest, RecordsASessionWithoutItsTimeAsleep) {
    const auto deviceId = RecordingExtension::install(DeviceId::EXTENSION_ID);
    Device::getInstance().descriptor().id = "the.app";
    monitor.init();
    EXPECT_THAT(deviceId->calls, ElementsAre("getDeviceId(w7tz3n8e)"));
    monitor.trackEvent("App", "Level 1", "Success", "", 1);
    EXPECT_EQ(read(PENDING), "[]");

    monitor.trackEvent("App", "Level 1", "Start", "", 0);
    harness.runFor(40s);
    Device::getInstance().setActive(false);
    harness.runFor(60s);
    Device::getInstance().setActive(true);
    harness.runFor(55700ms);
    monitor.trackEvent("App", "Level 1", "Fail", "", 1);
    monitor.trackEvent("App", "Level 1", "Success", "", 1);

    const auto record = R"({"uuid":null,"appName":"App","packageName":"the.app","category":"Level 1",)"
                        R"("action":"Success","label":"","value":1,"date":")" +
                        Date::now().format("yyyy-MM-dd HH:mm:ss") + R"(","duration":95})";
    EXPECT_EQ(read(PENDING), "[" + record + "]");
    EXPECT_EQ(read("storage/BackupDataPackage.txt"), record + "\n");
    EXPECT_EQ(read("home/BackupDataPackage.txt"), record + "\n");

    deviceId->sendStatus("deviceId", "late");
    play("Level 2");
    EXPECT_EQ(readJson(PENDING).at(1).get("uuid"), "late");
}

TEST_F(AppMonitorTest, KeepsFailedUploadsAndLosesNoRecordMadeMeanwhile) {
    write(PENDING, R"([{"category":"a"}])");
    initWithServer();
    for (const int status : {500, 204}) {
        server.reply(PATH, {.status = status});
        harness.runFor(30s);
    }
    play("b");
    playDuringAnUpload("c");
    EXPECT_EQ(levelsIn(read(PENDING)), "c");

    server.reply(PATH, {});
    harness.runFor(90s);
    EXPECT_THAT(uploads(), ElementsAre("a", "a", "ab", "c"));
    EXPECT_EQ(read(PENDING), "[]");
}

TEST_F(AppMonitorTest, AnUploadThatIsRedirectedIsAFailureAndGoesNowhereElse) {
    HttpServer signIn;
    signIn.reply("/page", {"Sign in"});
    initWithServer();
    play("a");
    play("b");
    for (const int status : {301, 302, 303, 307, 308}) {
        server.reply(PATH, {.status = status, .headers = {{"Location", signIn.url("/page")}}});
        harness.runFor(AppMonitor::PACKAGE_SEND_RATE);
        EXPECT_EQ(levelsIn(read(PENDING)), "ab") << status;
        EXPECT_TRUE(harness.traced("AppMonitor request failed")) << status;
        EXPECT_FALSE(harness.traced("AppMonitor request successful")) << status;
        std::ignore = harness.takeTraceLines();
    }
    EXPECT_THAT(uploads(), ElementsAre("ab", "ab", "ab", "ab", "ab"));
    EXPECT_THAT(signIn.requests(), IsEmpty());

    server.reply(PATH, {});
    harness.runFor(AppMonitor::PACKAGE_SEND_RATE);
    EXPECT_EQ(read(PENDING), "[]");
}

TEST_F(AppMonitorTest, UploadsOneAtATimeAndGivesUpOnOneThatTrickles) {
    server.reply(PATH, {std::string(limits::SHORT_REPLY, ' '), 200, HttpReply::Delivery::Trickled});
    initWithServer();
    std::size_t inFlight = 0;
    for (int tick = 0; tick < 10; ++tick) {
        play(std::to_string(tick));
        inFlight = std::max(inFlight, harness.trickle(server, AppMonitor::PACKAGE_SEND_RATE));
    }
    EXPECT_EQ(inFlight, 1U);
    EXPECT_THAT(uploads(), ElementsAre("0"));
    EXPECT_FALSE(harness.traced("request failed"));

    server.reply(PATH, {});
    harness.trickle(server, AppMonitor::PACKAGE_SEND_RATE * 2);
    EXPECT_TRUE(harness.traced("AppMonitor request failed"));
    EXPECT_THAT(uploads(), ElementsAre("0", "0123456789"));
    EXPECT_EQ(read(PENDING), "[]");
}

TEST_F(AppMonitorTest, KeepsTheNewestRecordsForAServerThatIsSetLater) {
    // Numbers stand in for the older records, so that a whole list fits in a form that the test server takes.
    Array earlier(AppMonitor::MAX_PENDING_RECORDS + 1, Value(0));
    earlier[0] = 2;
    earlier[1] = 1;
    write(PENDING, toJson(earlier));
    monitor.init();
    const auto trimmed = readJson(PENDING);
    EXPECT_EQ(trimmed.elements().size(), AppMonitor::MAX_PENDING_RECORDS);
    EXPECT_EQ(trimmed.at(0), 1);

    // Dropping records that an upload carries must not make its success take off newer ones.
    foundation::Settings::current().monitorServer = server.url();
    harness.runFor(1s);
    playDuringAnUpload("new");
    EXPECT_EQ(levelsIn(read(PENDING)), "new");

    ASSERT_THAT(server.requests(), SizeIs(1));
    const auto carried = parseJson(server.requests().at(0).fields.at("dataPackage"));
    EXPECT_EQ(carried.elements().size(), AppMonitor::MAX_PENDING_RECORDS);
    EXPECT_EQ(carried.at(0), 1);
    EXPECT_EQ(std::ranges::count_if(harness.traceLines(),
                                    [](const std::string& line) { return line.starts_with("AppMonitor dropped"); }),
              2);
}

TEST_F(AppMonitorTest, GoesOnWithoutAServerOrAGoodFileOrRoomOnTheDisk) {
    write(PENDING, R"({"not":"a list"})");
    monitor.init();
    harness.failWrite(1, 2);
    play("a");
    EXPECT_EQ(read("storage/BackupDataPackage.txt"), "");
    EXPECT_NE(read("home/BackupDataPackage.txt"), "");
    harness.runFor(31s);
    EXPECT_TRUE(harness.traced("The request has no address"));
    play("b");
    EXPECT_EQ(levelsIn(read(PENDING)), "ab");
}

TEST_F(AppMonitorTest, ABackupThatIsNoFileHoldsUpNeitherTheGameNorTheOtherFiles) {
    monitor.init();
    const std::array<std::string, 2> backups{"storage/BackupDataPackage.txt", "home/BackupDataPackage.txt"};
    const std::function<void(const fs::path&)> makers[] = {makeFifo,
                                                           [](const fs::path& path) { fs::create_directories(path); }};
    std::string played;
    for (const auto& make : makers) {
        for (std::size_t blocked = 0; blocked < backups.size(); ++blocked) {
            const auto path = harness.dataFolder() / backups.at(blocked);
            SCOPED_TRACE(path);
            fs::remove_all(path);
            make(path);
            const FifoGuard guard(path);
            const auto level = std::to_string(played.size() + 1);
            play(level);
            played += level;
            EXPECT_FALSE(guard.wasNeeded()) << "It was opened as a file";
            EXPECT_THAT(harness.takeTraceLines(),
                        Contains(fmt::format("Cannot write {}: It is not a file", path.string())));
            EXPECT_THAT(read(backups.at(1 - blocked)), HasSubstr(R"("category":")" + level + '"'));
            EXPECT_EQ(levelsIn(read(PENDING)), played);
            fs::remove_all(path);
        }
    }
}

TEST_F(AppMonitorTest, EachRecordOfABackupIsALineOfItsOwnWhateverTheLastRunLeft) {
    struct Case {
        std::optional<std::string_view> before;
        std::string_view lineBreak;
    };
    const Case cases[] = {
        {std::nullopt, ""}, {"", ""}, {"{\"category\":\"old\"}\n", ""}, {"{\"category\":\"cut", "\n"}};
    monitor.init();
    for (const auto& [before, lineBreak] : cases) {
        SCOPED_TRACE(before.value_or("no file"));
        for (const auto* backup : {"storage/BackupDataPackage.txt", "home/BackupDataPackage.txt"}) {
            fs::remove(harness.dataFolder() / backup);
            if (before) {
                write(backup, *before);
            }
        }
        play("new");
        const auto record = toJson(readJson(PENDING).elements().back());
        for (const auto* backup : {"storage/BackupDataPackage.txt", "home/BackupDataPackage.txt"}) {
            EXPECT_EQ(read(backup), fmt::format("{}{}{}\n", before.value_or(""), lineBreak, record)) << backup;
        }
    }
}

/// What a file is: its content, or what stands in its place.
std::string describe(const fs::path& path) {
    if (fs::is_fifo(path)) {
        return "a FIFO";
    }
    return fs::is_directory(path) ? "a folder holding " + readFile(path / "inside") : readFile(path);
}

TEST(AppMonitorFilesTest, APendingFileThatIsNotUnderstoodIsSetAsideAndOneThatCannotBeReadIsLeftAlone) {
    const auto holding = [](std::string content) {
        return [content](const fs::path& path) { writeFile(path, content); };
    };
    const std::tuple<std::string_view, std::function<void(const fs::path&)>, bool> cases[] = {
        {"cut short", holding(R"([{"category":"a"},{"catego)"), true},
        {"no list", holding(R"({"category":"a"})"), true},
        {"a FIFO", makeFifo, true},
        {"a folder", [](const fs::path& path) { writeFile(path / "inside", "kept"); }, true},
        {"kept from reading", holding(R"([{"category":"a"}])"), false},
    };
    for (const auto& [name, make, readable] : cases) {
        SCOPED_TRACE(name);
        Harness harness;
        const auto pending = harness.dataFolder() / "home/DataPackage.txt";
        make(pending);
        const auto before = describe(pending);
        auto& monitor = AppMonitor::getInstance();
        {
            const FifoGuard guard(pending);
            std::optional<UnreadableFile> unreadable;
            if (!readable) {
                unreadable.emplace(pending);
            }
            monitor.init();
            EXPECT_FALSE(guard.wasNeeded()) << "It was opened as a file";
        }
        monitor.trackEvent("App", "b", "Start", "", 0);
        monitor.trackEvent("App", "b", "Success", "", 1);

        const auto aside = pending.string() + ".damaged-1";
        const auto traced = harness.traceLines().front();
        if (readable) {
            EXPECT_EQ(describe(aside), before);
            const auto now = describe(pending);
            EXPECT_EQ(now.starts_with('[') ? AppMonitorTest::levelsIn(now) : now, "b");
            EXPECT_THAT(traced,
                        StartsWith(fmt::format("AppMonitor set {} aside and begins it anew: ", pending.string())));
        } else {
            EXPECT_FALSE(fs::exists(aside));
            EXPECT_EQ(describe(pending), before);
            EXPECT_EQ(traced, fmt::format("AppMonitor leaves {0} as it is, and keeps the records of this run in memory "
                                          "only: Cannot open {0}: Permission denied",
                                          pending.string()));
        }
        EXPECT_THAT(readFile(harness.dataFolder() / "home/BackupDataPackage.txt"), HasSubstr(R"("category":"b")"));
    }
}

} // namespace
} // namespace zorbel::analytics
