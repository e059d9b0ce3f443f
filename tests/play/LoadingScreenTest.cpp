// The loading screen, in a window that shows.
#include "engine/GameEngineFacade.h"
#include "play/support/Player.h"

namespace zorbel::test {
namespace {

TEST(LoadingScreenTest, StaysUntilTheLevelIsRasterisedOrTheWindowIsHidden) {
    App app({.device = {.drawsEveryFrame = true}});
    app.boot();
    for (const bool staysShowing : {true, false}) {
        const auto level = Player::levelId(staysShowing ? 3 : 2);
        engine::GameEngineFacade::getInstance().displayLevel(level);
        // All three must hold at once: the level is built, its rasterising still runs, and the
        // loader still covers it.
        ASSERT_TRUE(app.runUntil([&] { return app.find("duck") && app.stage().isPreparing() && app.find("loader"); }));
        // A showing window lets the rasterising finish; a hidden one must not keep the loader
        // waiting. Either way the level follows within 500 ms.
        app.window().setShowing(staysShowing);
        ASSERT_TRUE(app.runUntilLevel(level, 500ms));
        EXPECT_FALSE(app.stage().isPreparing());
        app.goTo(Player::levelId(0));
    }
}

} // namespace
} // namespace zorbel::test
