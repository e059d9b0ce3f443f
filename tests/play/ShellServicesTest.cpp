#include "engine/GameEngineFacade.h"
#include "engine/model/LevelManagerProxy.h"
#include "game/core/LogicConsts.h"
#include "play/support/Parent.h"
#include "shell/PelloraIntroLevel.h"
#include "shell/managers/PushNotificationManager.h"
#include "splash/SplashLevelMediator.h"
#include "support/HttpServer.h"
#include "support/RecordingExtension.h"

#include <gmock/gmock.h>

namespace zorbel::test {
namespace {

using namespace testing;
using shell::PushNotificationManager;
using splash::SplashLevelMediator;

TEST(PushRegistration, BeginsWhenTheMenuHasOpenedAndFollowsTheLanguage) {
    HttpServer server;
    server.reply("/add_app_token.php", {});
    server.reply("/update_lang_token.php", {});
    App app({.settings = {.pushServer = server.url()}});
    Parent parent(app);
    const auto push = RecordingExtension::install(PushNotificationManager::EXTENSION_ID);
    push->answers = {{"isSupported", true}, {"areNotificationsAvailable", true}};
    app.installPacks("de");
    app.boot();
    // Booting alone makes no call to the extension, even with a supported device.
    EXPECT_THAT(push->calls, IsEmpty());

    parent.waitForMenu();
    push->sendStatus(std::string(PushNotificationManager::TOKEN_REGISTERED), "the-token");
    parent.changeLanguage("de");
    app.runFor(1s);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2U);
    // installPacks puts the files of "de" in place without choosing that language, so the first
    // request still says "ro".
    EXPECT_EQ(requests[0].fields.at("language"), "ro");
    EXPECT_EQ(requests[1].target + "?" + requests[1].body,
              "/update_lang_token.php?token=the-token&language=de&appId=com.pellora.zorbel");
}

TEST(Splash, ItsPartsLeadToTheStoreInTheCurrentLanguageAndPlayLeadsToTheMap) {
    App app(
        {.language = "de",
         .settings = {.androidStoreLinks = {{"maker", "https://store.test/maker"}, {"EN", "https://store.test/en"}}}});
    const auto visitAndTapAll = [&] {
        app.goTo(SplashLevelMediator::LEVEL_NAME);
        app.runFrames(10);
        // The sleep and the wake-up come while the screen is still opening, and its parts have to
        // take taps afterwards all the same.
        App::setActive(false);
        app.runFor(2s);
        App::setActive(true);
        app.runFor(1s);
        for (const auto* part : {"icon", "more_from_pello", "logo"}) {
            app.tapWhenReady(part);
        }
    };
    app.installPacks("en");
    app.boot();
    visitAndTapAll();
    // Three parts were tapped but one address opened, because the links hold none for "de". The
    // maker's address does not depend on the language.
    EXPECT_THAT(app.system().openedUrls, ElementsAre("https://store.test/maker"));

    app.goTo(shell::PelloraIntroLevel::LEVEL_NAME);
    Parent(app).changeLanguage("en");
    // Without this the address from the first visit would head the second list.
    app.system().openedUrls.clear();
    visitAndTapAll();
    EXPECT_THAT(app.system().openedUrls,
                ElementsAre("https://store.test/en", "https://store.test/en", EndsWith("maker")));
    EXPECT_THAT(app.textsShown(), IsSupersetOf({"ZORBEL", "Play", "Reinstall Zorbel"}));
    EXPECT_THAT(app.textsShown(), Contains(StartsWith("We have moved!")));
    const auto tab = app.find(SplashLevelMediator::BTN_MORE_GAMES)->getBounds(app.stage());
    // A tenth of the tab hangs below the stage: a tab 100 high starts 90 above the lower edge.
    EXPECT_NEAR(tab.y + 0.9 * tab.height, app.stage().stageHeight(), 0.5);

    app.tapWhenReady(SplashLevelMediator::BTN_PLAY);
    ASSERT_TRUE(app.runUntilLevel(game::LogicConsts::INTRO_LEVEL));
    // The splash screen was shown in between, yet the level before it is the one remembered.
    EXPECT_EQ(engine::GameEngineFacade::getInstance().levelManagerProxy()->getPreviousLevelID(),
              shell::PelloraIntroLevel::LEVEL_NAME);
}

} // namespace
} // namespace zorbel::test
