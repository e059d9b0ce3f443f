/*
 * Plays through the shell's menu as its user would, from the opening to the screens behind its
 * buttons, and reads the outcome from the display list, the local store and a recording extension.
 * The fixture joins an App, which runs the game, with a Parent, which knows the ways through the
 * menu. Tests that look at the opening itself call app.boot(), while the others use the fixture's
 * boot(), which also waits for the menu. The ShellData tests do without the fixture, since they
 * need a data folder of their own from which a movie can be taken away.
 */
#include "engine/GameEngineFacade.h"
#include "game/core/LogicConsts.h"
#include "platform/device/Device.h"
#include "platform/display/Bitmap.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MovieClip.h"
#include "platform/storage/LocalStore.h"
#include "play/support/Parent.h"
#include "shell/PelloraIntroLevel.h"
#include "shell/managers/RatingPrompt.h"
#include "shell/proxy/PelloraIntroLevelProxy.h"
#include "support/RecordingExtension.h"

#include <gmock/gmock.h>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;
using shell::PelloraIntroLevel;
using shell::RatingPrompt;

class Shell : public Test {
protected:
    // App::boot returns as soon as a level runs, which is still during the opening. Waiting for
    // the menu as well lets a test tap at once.
    void boot() {
        app.boot();
        parent.waitForMenu();
    }

    // The lookup sees visible objects, so a label can be asked for only while the clip and all its
    // parents are shown.
    std::string labelOf(std::string_view path) { return refCast<MovieClip>(app.find(path))->currentFrameLabel(); }
    Rectangle boxOf(std::string_view path) { return app.find(path)->getBounds(app.stage()); }
    // The count is 1 at rest and 2 during a fade, when the outgoing and the incoming screen are
    // both there.
    int screensShown() { return refCast<Sprite>(app.find("screens_ph"))->numChildren(); }

    /// Once the buttons have come to rest.
    std::vector<std::string_view> selectedButtons() {
        // Each call moves the game half a second on, which matters to tests that count time or
        // frames.
        app.runFor(500ms);
        std::vector buttons{Parent::HOME, Parent::RATING, Parent::CREDITS, Parent::CHARACTERS, Parent::LANGUAGES};
        // A button counts as selected when it rests at "stop_descent". What remains keeps the
        // order of the list above, so that ElementsAre can name several buttons in that order.
        std::erase_if(buttons, [&](auto button) { return labelOf(button) != "stop_descent"; });
        return buttons;
    }

    // Has to stay above parent, which is built from it, because members are created in the order
    // of their declaration.
    App app{{.language = "en"}};
    Parent parent{app};
};

TEST_F(Shell, NothingTakesTapsUntilItHasAppearedAndThenEachButtonOpensItsScreen) {
    app.boot();
    // This is checked right after the start, before a frame of waiting could let the buttons
    // arrive.
    EXPECT_FALSE(app.reachablePoint(app.find(Parent::CREDITS)));
    EXPECT_FALSE(app.reachablePoint(app.find(Parent::PLAY)));
    parent.waitForMenu();
    EXPECT_TRUE(app.played("ambience"));
    EXPECT_THAT(selectedButtons(), ElementsAre(Parent::HOME));
    EXPECT_FALSE(app.find("superbut1"));

    struct Visit {
        std::string_view button;
        std::string_view landmark;
        std::string_view selected;
    };
    // The row for the languages stands twice on purpose: a tap on the selected button has to leave
    // its screen and its selection in place. The last row shows that a branding block leads home
    // too.
    for (const auto& [button, landmark, selected] :
         std::vector<Visit>{{Parent::CREDITS, "swipe.page", Parent::CREDITS},
                            {Parent::HOME, Parent::PLAY, Parent::HOME},
                            {Parent::CHARACTERS, "turtle", Parent::CHARACTERS},
                            {Parent::LANGUAGES, "lang_hu", Parent::LANGUAGES},
                            {Parent::LANGUAGES, "lang_hu", Parent::LANGUAGES},
                            {"branding_block_3", Parent::PLAY, Parent::HOME}}) {
        SCOPED_TRACE(button);
        parent.open(button);
        EXPECT_TRUE(app.find(landmark));
        // The outgoing screen has to be gone by now, not just hidden behind the new one.
        EXPECT_EQ(screensShown(), 1);
        EXPECT_THAT(selectedButtons(), ElementsAre(selected));
    }
}

TEST_F(Shell, DuringAFadeOnlyTheOutgoingScreenTakesTapsAndTheNextVisitIsWhole) {
    boot();
    app.runFor(1s);
    app.tapWhenReady(Parent::CREDITS);
    app.runFrames(8);
    // Eight frames after the tap the fade is still under way, which the rest of this part relies
    // on.
    EXPECT_EQ(screensShown(), 2);
    app.tapWhenReady(Parent::LANGUAGES);
    // The tap reaches the button, but it must not start the move that would select it.
    EXPECT_NE(labelOf(Parent::LANGUAGES), "start_descent");
    // The home screen is the outgoing one here, and its play button still leads to the map.
    app.tap(app.find(Parent::PLAY));
    ASSERT_TRUE(app.runUntilLevel(game::LogicConsts::INTRO_LEVEL));

    // The level was left in the middle of a fade, and nothing of that may hinder the new visit.
    app.pressKey(Keyboard::BACK);
    parent.open(Parent::CHARACTERS);
    EXPECT_TRUE(app.find("turtle"));
    parent.goToMap();
}

TEST_F(Shell, ThePlayButtonKeepsMovingAlsoAfterAVisitElsewhere) {
    boot();
    const auto button = refCast<MovieClip>(app.find(Parent::PLAY));
    // The five seconds let any passing movement end before two frames are compared, three frames
    // apart.
    const auto isMoving = [&] {
        app.runFor(5s);
        const int frame = button->currentFrame();
        app.runFrames(3);
        return button->currentFrame() != frame;
    };
    EXPECT_TRUE(isMoving());
    parent.open(Parent::CREDITS);
    // The clip is held by reference, so its frame can be read while the home screen is away.
    EXPECT_FALSE(isMoving());
    parent.open(Parent::HOME);
    EXPECT_TRUE(isMoving());
}

TEST_F(Shell, ASleepAtAnyMomentOfTheOpeningLeavesAWorkingMenu) {
    app.boot();
    // The counts do not add up, since each pass ends by showing the level again. The sleep comes
    // 0, 10, 24 or 25 frames into an opening.
    for (const int frames : {0, 10, 24, 25}) {
        SCOPED_TRACE(frames);
        app.runFrames(frames);
        App::setActive(false);
        app.runFrames(2);
        App::setActive(true);
        app.runFor(1s);
        EXPECT_THAT(selectedButtons(), ElementsAre(Parent::HOME));
        EXPECT_EQ(refCast<MovieClip>(app.find(Parent::PLAY))->currentLabel(), "start_neliniste");
        EXPECT_TRUE(app.reachablePoint(app.find(Parent::PLAY)));
        app.goTo(PelloraIntroLevel::LEVEL_NAME);
    }
}

TEST_F(Shell, TheEndOfTheOpeningSelectsHomeAlsoAfterAnEarlyChoice) {
    app.boot();
    // A wake-up lets the buttons take taps while the last of them still drops in.
    ASSERT_TRUE(app.runUntil([&] { return labelOf(Parent::CREDITS) == "stop_deploy"; }, 5s));
    // Together with the wait above this picks the moment when the credits button has landed and
    // the languages button has not. If both had landed, the early choice would not be tested.
    ASSERT_NE(labelOf(Parent::LANGUAGES), "stop_deploy");
    App::setActive(false);
    App::setActive(true);
    app.tap(app.find(Parent::CREDITS));
    app.runFor(2s);
    EXPECT_TRUE(app.find("swipe.page"));
    // Contains is used because the end of the opening selects home without regard to the choice
    // already made, so the credits button may be selected beside it.
    EXPECT_THAT(selectedButtons(), Contains(Parent::HOME));

    parent.open(Parent::CREDITS);
    // The next choice leaves a single button selected again.
    EXPECT_THAT(selectedButtons(), ElementsAre(Parent::CREDITS));
}

TEST_F(Shell, RatingNeedsTheGateAndCreatesItsPromptOnce) {
    const auto store = RecordingExtension::install(RatingPrompt::EXTENSION_ID);
    store->answers["isSupported"] = true;
    boot();
    parent.open(Parent::CREDITS);
    parent.open(Parent::RATING);
    parent.failGate();
    app.runFor(1s);
    // A failed gate ends the visit before the extension is asked anything, even whether it is
    // supported, and the menu goes back home.
    EXPECT_THAT(store->calls, IsEmpty());
    EXPECT_TRUE(app.find(Parent::PLAY));
    EXPECT_THAT(selectedButtons(), ElementsAre(Parent::HOME));

    // Two visits end in different ways, and after each of them the prompt has to be ready for
    // another.
    for (const auto result : {RatingPrompt::RATE_SELECTED, RatingPrompt::NETWORK_UNAVAILABLE}) {
        parent.open(Parent::RATING);
        parent.solveGate();
        store->sendStatus(std::string(result));
    }
    const auto show = StartsWith("show(Do you like Zorbel?,");
    // The first visit gives isSupported, create, resetConditions and show. The second gives the
    // same without create, since the prompt is there already.
    EXPECT_THAT(store->calls,
                ElementsAre("isSupported()", MatchesRegex(R"(create\(000000000,Do you .*thanks,0,0,0,0\))"),
                            "resetConditions()", show, "isSupported()", "resetConditions()", show));
    EXPECT_THAT(selectedButtons(), ElementsAre(Parent::RATING));
}

TEST_F(Shell, AChosenCharacterIsMarkedStoredAndPreviewedEvenAfterASleep) {
    boot();
    App::setActive(false);
    App::setActive(true);
    parent.open(Parent::CHARACTERS);
    EXPECT_EQ(labelOf("pellora"), "enabled");

    // The preview is a layer of its own on the stage, so it is watched by counting the stage's
    // children.
    const int layers = app.stage().numChildren();
    // With no time to wait, the character has to be within reach as soon as its screen is open.
    app.tapWhenReady("turtle", 0ms);
    EXPECT_EQ(labelOf("turtle"), "enabled");
    EXPECT_EQ(labelOf("pellora"), "disabled");
    EXPECT_EQ(LocalStore::getLocal("pellora_member").data().get("icon"), Value("turtle"));
    App::setActive(false);
    app.runFor(900ms);
    // The preview still stands after 900 ms and is gone after 1100 ms. Its time runs on although
    // the app is asleep.
    EXPECT_EQ(app.stage().numChildren(), layers + 1);
    app.runFor(200ms);
    EXPECT_EQ(app.stage().numChildren(), layers);

    App::setActive(true);
    app.tapWhenReady("frog");
    // The second preview is still up at this moment, so it is the game's end that has to remove
    // it.
    app.game().destroy();
    EXPECT_EQ(app.stage().numChildren(), layers) << "a preview must not outlive the game";
}

TEST_F(Shell, TheMenuAndItsArtFollowTheWindow) {
    boot();
    const auto backgroundWidth = [&] {
        // This is the width of the pixels themselves, not of the scaled picture, and so tells
        // which size of the art is in use.
        return refCast<Bitmap>(app.find("back")->children()[0])->bitmapData()->width();
    };
    EXPECT_EQ(backgroundWidth(), 1350);
    app.resize(480, 360);
    // The smaller window gets art of half the width, 675 instead of 1350.
    EXPECT_EQ(backgroundWidth(), 675);
    // In a window 480 wide the button group is centred at 240, and the branding blocks keep 5 from
    // the edges, at 5 and 475.
    EXPECT_NEAR(boxOf("btn_group_mc").center().x, 240, 1);
    EXPECT_NEAR(boxOf("branding_block_2").x, 5, 2);
    EXPECT_NEAR(boxOf("branding_block_3").right(), 475, 2);

    app.resize(360, 640);
    parent.open(Parent::CHARACTERS);
    app.tapWhenReady("snail");
    EXPECT_GT(boxOf("icon").x, 0) << "an upright stage shows the previewed character whole";
    parent.goToMap();
}

TEST_F(Shell, BricksFillColumnsByTheScreensInchesWithoutOverlapping) {
    app.boot();
    // The pairs stand on both sides of the limits: 2.9 inches give three rows and 3.0 give four,
    // 5.99 still give five and 6.0 give six. A limit thus belongs to the larger number of rows.
    for (const auto& [inches, rows] : {std::pair(2.9, 3), {3.0, 4}, {4.0, 5}, {5.99, 5}, {6.0, 6}}) {
        SCOPED_TRACE(inches);
        // The density is worked back from the wanted size, as 720 pixels at 240 dots per inch
        // measure 3 inches.
        Device::getInstance().capabilities().screenDPI = 720 / inches;
        // The level is shown again so that its screens are laid out with the new density.
        app.goTo(PelloraIntroLevel::LEVEL_NAME);
        parent.open(Parent::LANGUAGES);
        const auto languages = app.find("swipe.page")->children();
        ASSERT_EQ(languages.size(), 6U);
        // Bricks with an x of 0 form the first column, so their number is the number of rows.
        EXPECT_EQ(std::ranges::count(languages, 0, &DisplayObject::x), rows);

        parent.open(Parent::CREDITS);
        const auto page = app.find("swipe.page");
        EXPECT_EQ(page->children().size(), 9U);
        // The height hardly depends on the rows: it is 478 for three and 490 for six, 4 more for
        // each further row.
        EXPECT_NEAR(page->height(), 470 + (rows - 1) * 4, 2);
        for (const auto& brick : page->children()) {
            const auto overlaps = [&](const auto& other) {
                // The brick is made smaller by 2 on each side, so that neighbours whose edges just
                // meet do not count as overlapping.
                return other->getBounds(*page).intersects(brick->getBounds(*page).inflated(-2));
            };
            // The one overlap allowed is that of the brick with itself, as it is in the list too.
            EXPECT_EQ(std::ranges::count_if(page->children(), overlaps), 1);
        }
    }
}

TEST_F(Shell, TheCreditsScrollToTheirLastBrick) {
    // At this density 720 pixels measure 2.4 inches, which is below the limit of 3 for a fourth
    // row.
    Device::getInstance().capabilities().screenDPI = 300; // three rows, which are wider than the screen
    boot();
    parent.open(Parent::CREDITS);
    const auto page = app.find("swipe.page");
    app.press({1000, 400});
    // The finger moves in nine steps of 100, with a frame after each, so that the page sees a drag
    // and not one leap.
    for (int x = 900; x > 0; x -= 100) {
        app.move({1.0 * x, 400});
        app.runFrames();
    }
    app.release({100, 400});
    app.runFor(1s);
    EXPECT_LT(page->x(), 0);
    // However far the drag went, the page comes to rest with its right end at 960, so no empty
    // space follows the last brick.
    EXPECT_NEAR(page->x() + page->width(), 960, 1);
}

TEST_F(Shell, TheAppListIsReadByLanguageButItsLinksAreTheRomanianOnes) {
    app.boot();
    const auto proxy = engine::GameEngineFacade::getInstance().retrieveProxy<shell::PelloraIntroLevelProxy>(
        "AbstractLevelProxyPelloraIntroLevel");
    // The owl gets names in two languages and a Romanian link, the fox an English link alone. That
    // makes the owl available in the end and the fox not.
    for (const std::string id : {"owl_name_en", "owl_name_ro", "owl_link_android_ro", "fox_link_android_en"}) {
        proxy->getXML("appData").appendChild(Xml::element("text").setAttribute("id", id).setText(id));
    }
    // The data was parsed during the start, so the added entries count only after another parse.
    proxy->parseData();
    EXPECT_EQ(proxy->getAppName("owl"), "owl_name_en");
    EXPECT_EQ(proxy->getLinkAndroid("owl"), "owl_link_android_ro");
    EXPECT_EQ(proxy->getLinkIOS("owl"), std::nullopt);
    EXPECT_TRUE(proxy->getAppAvailable("owl"));
    EXPECT_FALSE(proxy->getAppAvailable("fox"));
    // Had the second parse added to the first, each icon would be there twice.
    EXPECT_THAT(proxy->getDonationIcons(), SizeIs(4)) << "a second parse replaces the first";
}

TEST(ShellData, AMissingMovieEndsTheStartUpWithItsName) {
    const TemporaryFolder data;
    // The test works on a copy, because the built data is shared with the other tests.
    std::filesystem::copy(builtDataFolder(), data.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(data.path() / "assets/generic/levels/pellora/play.movie");
    App app({.device = {.appFolder = data.path()}});
    // boot() would throw here, as no level ever starts. launch() returns at once and leaves time
    // to subscribe before the failure comes.
    app.launch();
    std::string reason;
    const auto onFailure = app.game().subscribe<ErrorEvent>(engine::GameEngineFacade::START_UP_FAILED,
                                                            [&](const ErrorEvent& event) { reason = event.text(); });
    EXPECT_TRUE(app.runUntil([&] { return !reason.empty(); }));
    EXPECT_THAT(reason, HasSubstr("[play]"));
}

TEST(ShellData, AMovieThatGoesMissingLaterLeadsBackToTheMapUntilItIsThereAgain) {
    const TemporaryFolder data;
    std::filesystem::copy(builtDataFolder(), data.path(), std::filesystem::copy_options::recursive);
    const auto movie = data.path() / "assets/generic/levels/pellora/lang.movie";
    App app({.device = {.appFolder = data.path()}});
    app.boot();
    // Once the game has started, a lost movie must not be reported as a failed start, so such an
    // event fails the test.
    const auto onFailure = app.game().subscribe<ErrorEvent>(
        engine::GameEngineFacade::START_UP_FAILED, [](const ErrorEvent& event) { ADD_FAILURE() << event.text(); });
    Parent(app).goToMap();

    // The movie is moved away while the map is shown, so that the next visit to the menu is the
    // first to miss it.
    std::filesystem::rename(movie, data.path() / "aside");
    app.pressKey(Keyboard::BACK);
    ASSERT_TRUE(app.runUntil([&] { return app.traced("The movie [lang] has not loaded"); }));
    ASSERT_TRUE(app.runUntilLevel(game::LogicConsts::INTRO_LEVEL));

    std::filesystem::rename(data.path() / "aside", movie);
    app.pressKey(Keyboard::BACK);
    // The earlier failure must not be remembered: with the movie back, the same way leads to the
    // languages again.
    Parent(app).open(Parent::LANGUAGES);
    EXPECT_TRUE(app.find("lang_hu"));
}

} // namespace
} // namespace zorbel::test
