// The input is what every stored file holds at the start. Whatever it is, a win must be there at the next start.

#include "analytics/monitor/AppMonitor.h"
#include "analytics/statistics/GameDataHelper.h"
#include "fuzz/Fuzz.h"
#include "game/core/GameHelper.h"
#include "platform/core/Json.h"

namespace zorbel::test {

using namespace analytics;
using game::GameHelper;

namespace {

constexpr int LEVEL = 2;

// Opens the progress the same way before and after the restart. The store is opened before the
// progress is loaded from it.
GameHelper& openProgress() {
    auto& progress = GameHelper::getInstance();
    progress.setIsStandalone(true);
    GameHelper::initSO();
    progress.loadProgress("en");
    return progress;
}

// Reads the intro and the comeback before anything is written, so these meet the progress as the
// input left it. The win comes after the level has been set and its session counted.
void win() {
    auto& progress = openProgress();
    std::ignore = progress.getIntroForLevelingScreen();
    std::ignore = progress.getComeback("en");
    progress.setLevel(LEVEL);
    progress.increaseLevelSessionCount("en", LEVEL);
    progress.setLevelSuccess("en", true, LEVEL);
    std::ignore = progress.getDiffSessCnt();
}

void recordStatistics(Harness& harness) {
    auto& statistics = GameDataHelper::getInstance();
    auto& monitor = AppMonitor::getInstance();
    statistics.init("game", {}, false, true);
    monitor.init();
    statistics.startTrackLevel(LEVEL);
    monitor.trackEvent("app", "level", AppMonitor::LEVEL_STARTED, "", AppMonitor::LEVEL_STARTED_VALUE);
    harness.runFrames();
    statistics.endTrackLevel(LEVEL, true);
    monitor.trackEvent("app", "level", AppMonitor::LEVEL_SUCCESS, "", AppMonitor::LEVEL_SUCCESS_VALUE);
    std::ignore = statistics.getOneCreation();
    statistics.updateCreations();
}

} // namespace

void fuzz(std::string_view input) {
    // Declared outside both harnesses, so the files outlast the first one and the second starts on
    // them.
    const TemporaryFolder data;
    for (const auto* path : {"stores/TLZorbel.json", "documents/pellora/stats.obj", "documents/pellora/creations.obj",
                             "home/DataPackage.txt"}) {
        writeFile(data.path() / path, input);
    }
    {
        // The block ends this run before the files are looked at and before the next start.
        Harness harness({.dataFolder = data.path()});
        win();
        recordStatistics(harness);
    }
    if (!tolerate([&] { std::ignore = platform::parseJson(input); })) {
        // A store that is not JSON must be set aside byte for byte, not lost when the win is
        // written.
        EXPECT_EQ(readFile(data.path() / "stores/TLZorbel.json.damaged-1"), input);
    }
    const Harness restarted({.dataFolder = data.path()});
    EXPECT_TRUE(openProgress().getLevelSucces(LEVEL));
}

} // namespace zorbel::test
