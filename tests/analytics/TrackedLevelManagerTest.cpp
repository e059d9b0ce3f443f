#include "analytics/tracking/TrackedLevelManager.h"

#include "analytics/extensions/Extensions.h"
#include "analytics/tracking/TrackingConsts.h"
#include "assets/locale/LocalizationManager.h"
#include "engine/EngineFixture.h"
#include "platform/core/Text.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "support/RecordingExtension.h"

namespace zorbel::analytics {
namespace {

using namespace platform;
using namespace testing;
using test::RecordingExtension;

constexpr std::string_view ROWS = R"(<logic>
  <analytics category="leveledGame" trackClick="CLICKS">
    <analyticsAccount platform="android" language="en" account="UA-en" appName="Ducks" appID="ID"/>
    <analyticsAccount platform="ios" language="ro" account="UA-ios" appName="Rate" appID="ID"/>
    <analyticsAccount platform="android" language="ro" account="UA-ro" appName="Rate" appID="ID" globalAccount=""/>
  </analytics>
  <adwordsRemarketing>
    <screenToTrack screenID="Menu" language="ro" androidRemarketConversionId="1" iosRemarketConversionId="2"
        iosRemarketConversionLabel="ping" iosConversionId="3" iosConversionLabel="sale" iosConversionValue="0.62"/>
  </adwordsRemarketing>)";

struct TrackedLevelManagerTest : engine::EngineFixture {
    /// Level "a" is the screen "Menu" and "b" is "Game"; "c" has no screen id.
    void start(std::string_view platform, std::string_view trackClick = "") {
        auto logic = replaceAll(LOGIC, "<logic>", replaceAll(ROWS, "CLICKS", trackClick));
        logic = replaceAll(replaceAll(logic, R"("A")", R"("A" screenID="Menu")"), R"("B")", R"("B" screenID="Game")");
        write("logic.xml", logic);
        GameTracker::getInstance().setNativeTracker(create<Track>());

        engine.construct(root);
        const auto manager = create<TrackedLevelManager>(layer, assets);
        proxy = manager->getProxy();
        proxy->setPlatform(platform);
        engine.setManagers({.assetManager = assets, .levelManager = manager});
        engine.init({.assets = "global/assets.xml", .logic = "logic.xml"});
        settle();
        engine.localizationManager()->setAvailableLocales({"ro"});
        engine.localizationManager()->setDefaultLocale("ro");
        engine.start();
    }

    /// Whether the stage is still listened to after a release of the pointer.
    bool listensAfterARelease() {
        Stage::getInstance().addChild(layer);
        EXPECT_TRUE(Stage::getInstance().hasEventListener(MouseEvent::MOUSE_UP));
        harness.tap(Point{10, 10});
        return Stage::getInstance().hasEventListener(MouseEvent::MOUSE_UP);
    }

    Ref<RecordingExtension> service = RecordingExtension::install(Track::EXTENSION_ID);
    Ref<RecordingExtension> ads = RecordingExtension::install(AdWords::EXTENSION_ID);
    Ref<TrackedLevelManagerProxy> proxy;
};

TEST_F(TrackedLevelManagerTest, ReportsEachLevelThatHasAScreen) {
    start("android");
    engine.displayLevel("b");
    EXPECT_EQ(proxy->getLevelName(), "Transition");
    settle();
    engine.sendNotification(TrackingConsts::SET_CURRENT_LEVEL_NAME, "Named");
    EXPECT_EQ(proxy->getLevelName(), "Game");
    engine.displayLevel("c");
    settle();
    EXPECT_EQ(proxy->getLevelName(), "Named");
    EXPECT_THAT(service->calls, ElementsAre("trackLevel(UA-ro,Rate,ID,Menu)", "trackLevel(UA-ro,Rate,ID,Game)"));
    EXPECT_THAT(ads->contextTypes, IsEmpty());
    EXPECT_FALSE(listensAfterARelease());
}

TEST_F(TrackedLevelManagerTest, ChoosesTheAccountByLanguage) {
    assets->setLocale("en");
    start("android", "true");
    EXPECT_THAT(service->calls, ElementsAre("trackLevel(UA-en,Ducks,ID,Menu)"));
    EXPECT_TRUE(listensAfterARelease());
}

TEST_F(TrackedLevelManagerTest, AdsNeedNoAccount) {
    assets->setLocale("hu");
    start("ios");
    EXPECT_THAT(service->calls, IsEmpty());
    EXPECT_THAT(ads->calls, ElementsAre("remarket(2,ping,Menu)", "reportConversion(3,sale,0.62)"));
}

TEST_F(TrackedLevelManagerTest, AnUnknownPlatformSendsNothing) {
    start("toaster");
    expectArrivalAt("a");
    EXPECT_TRUE(harness.traced("Platform not supported!") && harness.traced("No platform given!"));
    EXPECT_TRUE(service->calls.empty() && ads->calls.empty());
}

} // namespace
} // namespace zorbel::analytics
