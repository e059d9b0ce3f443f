/*
 * Plays the application through simulated time and checks how it behaves toward its surroundings:
 * a host that answers its requests, a screen of changing shape, the Back and Home keys, and sleep.
 * The host half rests on a small listener that logs each game event's action and writes the reply
 * into the event itself, so it is built before the launch to catch the first request. The device
 * half boots the app, disturbs it, and reads back the level, the layer's matrix or the idle mode.
 */
#include "engine/GameEngineFacade.h"
#include "engine/host/GameEvent.h"
#include "engine/view/BaseLevelManagerMediator.h"
#include "game/core/LogicConsts.h"
#include "platform/device/Device.h"
#include "platform/display/KeyboardEvent.h"
#include "play/support/App.h"

namespace zorbel::test {
namespace {

using namespace platform;
using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;
namespace LogicConsts = game::LogicConsts;

constexpr std::string_view SHELL = "PelloraIntroLevel";

/// The least that a host application does, as docs/hosting.md describes it.
class Host {
public:
    // The callback captures this, so a Host must stay at the same address for as long as it is
    // subscribed.
    explicit Host(App& app)
        : _listener(
              app.stage().subscribe<GameEvent>(GameEvent::GAME_EVENT, [this](GameEvent& event) { answer(event); })) {}

    // Declared before the subscription, so it is constructed first and destroyed last, and the
    // callback never appends to a dead vector.
    std::vector<std::string> requests;

private:
    // Logs every action but replies to just two; the others keep whatever response the event came
    // with. The language "de" matches the packs installed by the first test.
    void answer(GameEvent& event) {
        requests.push_back(event.getAction());
        if (event.getAction() == GlobalEventConsts::ACTION_GET_IS_IN_APPLICATION) {
            event.setResponse(true);
        } else if (event.getAction() == GlobalEventConsts::ACTION_GET_LANGAUGE) {
            event.setResponse("de");
        }
    }

    Subscription _listener;
};

TEST(HostTest, DrivesTheGameFromInitToDestroy) {
    App app({.language = ""});
    app.installPacks("de");
    Host host(app);
    app.launch();
    IGame& game = app.game();
    game.start();
    app.runFor(2s);
    EXPECT_TRUE(app.find("loader"));

    // The earlier start() came before init(), and two seconds later the loader was still up. The
    // game needs this init() and a further start().
    game.init(app.stage(), "");
    game.start();
    ASSERT_TRUE(app.runUntil([&] { return host.requests.back() == GameEvent::GAME_INITIALIZED; }));
    // ElementsAre fixes the number as well as the order, so one extra or repeated request fails
    // too.
    EXPECT_THAT(host.requests, ElementsAre(GlobalEventConsts::ACTION_GET_IS_IN_APPLICATION,
                                           GlobalEventConsts::ACTION_GAME_RECEIVED_STAGE,
                                           GlobalEventConsts::ACTION_GET_LANGAUGE, GameEvent::GAME_INITIALIZED));
    EXPECT_EQ(App::currentLevel(), "");
    game.start();
    game.start();
    EXPECT_EQ(App::currentLevel(), SHELL);

    app.goTo(LogicConsts::FIRST_LEVEL);
    app.runFor(1s);
    EXPECT_TRUE(app.played("locale/de/levels/level1"));
    game.sleep();
    EXPECT_THAT(app.playingChannels(), IsEmpty());
    game.wakeup();
    EXPECT_THAT(app.playingChannels(), testing::Not(IsEmpty()));

    game.destroy();
    game.destroy();
    // Empties the sound log so that the check at the end covers what is played after destroy().
    std::ignore = app.takeSoundsPlayed();
    App::setActive(false);
    App::setActive(true);
    app.pressKey(Keyboard::HOME);
    app.runFor(30s);
    EXPECT_FALSE(app.runtime().hasQuit());
    EXPECT_EQ(Device::getInstance().systemIdleMode(), SystemIdleMode::Normal);
    EXPECT_THAT(app.playingChannels(), IsEmpty());
    EXPECT_THAT(app.soundsPlayed(), IsEmpty());
    EXPECT_TRUE(app.stage().bounds().isEmpty());
}

TEST(HostTest, MayDestroyTheGameBeforeInitAndAnswersItsCalls) {
    App app({.language = ""});
    const Host host(app);
    app.launch();
    std::vector<std::string> replies;
    const auto note = [&](const std::string& outcome) {
        return [&replies, outcome](const Arguments& params) { replies.push_back(outcome + params.at(0).toText()); };
    };
    // Id 7 gets both callbacks. The answer 0 returns false and yields "failed seven"; "yes"
    // returns true and yields "done seven". Id 8 has no waiter here, yet its false answer returns
    // true. The reply after destroy() must add nothing.
    app.game().waitOnTime(7, note("done "), note("failed "), {"seven"});
    EXPECT_TRUE(app.game().aSyncResponse(8, false));
    EXPECT_FALSE(app.game().aSyncResponse(7, 0));
    EXPECT_TRUE(app.game().aSyncResponse(7, "yes"));
    app.game().destroy();
    app.game().aSyncResponse(7, true);
    EXPECT_THAT(replies, ElementsAre("failed seven", "done seven"));
}

TEST(DeviceTest, TheDesignIsFittedToEveryShapeOfScreen) {
    struct Case {
        int width, height;
        double scale, x, y;
    };
    App app({.device = {.width = 1920, .height = 1080}});
    app.boot();
    const auto layer = GameEngineFacade::getInstance().levelManager()->getViewComponent();
    EXPECT_EQ(layer->matrix(), Matrix::scaling(1.5, 1.5));
    // At 1024x768 the scale is 768/720 = 1.0667, so the 1280 wide design spans 1365.33 and starts
    // at (1024 - 1365.33)/2 = -170.67. At 768x1024 it is 768/960 = 0.8, which crops 128 on either
    // side and leaves 224 above.
    for (const auto& [width, height, scale, x, y] :
         {Case{1280, 720, 1, 0, 0}, Case{1024, 768, 1.0667, -170.67, 0}, Case{2400, 1080, 1.875, 0, -135},
          Case{768, 1024, 0.8, -128, 224}}) {
        app.resize(width, height);
        EXPECT_NEAR(layer->scaleY(), scale, 0.001) << width;
        EXPECT_LT((layer->position() - Point{x, y}).length(), 0.01) << width;
        // Follows the height alone: 2400x1080 gives 1.5 although the layer is scaled by 1.875.
        EXPECT_DOUBLE_EQ(Document::appScale(), height / 720.0);
    }
}

TEST(DeviceTest, BackLeavesEveryLevelButTheShellAndHomeEndsTheApp) {
    App app;
    app.boot();
    app.goTo(LogicConsts::INTRO_LEVEL);
    EXPECT_FALSE(app.pressKey(Keyboard::BACK));
    ASSERT_TRUE(app.runUntilLevel(SHELL));
    EXPECT_TRUE(app.pressKey(Keyboard::BACK));
    EXPECT_EQ(App::currentLevel(), SHELL);
    app.pressKey(Keyboard::HOME);
    EXPECT_TRUE(app.runtime().hasQuit());
}

TEST(DeviceTest, TheGameStartsAfterASleepAtAnyMomentOfItsStartUp) {
    // A new App for each count, so every sleep hits a fresh start-up, at zero frames even before
    // the first one.
    for (const int frames : {0, 1, 8, 16, 17, 18}) {
        App app({.language = ""});
        app.launch();
        app.runFrames(frames);
        App::setActive(false);
        EXPECT_EQ(Device::getInstance().systemIdleMode(), SystemIdleMode::Normal);
        app.runFor(3s);
        App::setActive(true);
        EXPECT_EQ(Device::getInstance().systemIdleMode(), SystemIdleMode::KeepAwake);
        EXPECT_TRUE(app.runUntilLevel(SHELL)) << frames;
        EXPECT_FALSE(app.find("loader")) << frames;
    }
}

} // namespace
} // namespace zorbel::test
