/*
 * Plays the game with its debug console and types commands as a developer would, then checks the
 * output, the level shown, the sounds and the clipboard. In the typed text a newline runs the line
 * and a tab completes it. The fixture leaves the map on screen and the console open, so each of
 * its tests can type at once. Commands act over several frames, so a test runs frames until their
 * effect is there before it goes on.
 */
#include "console/Console.h"

#include "engine/GameEngineFacade.h"
#include "platform/widgets/TextWidgets.h"
#include "play/support/App.h"

namespace zorbel::test {
namespace {

using namespace platform;
using engine::GameEngineFacade;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

/// A debug build on the map, with a console that has been closed and then opened by its gesture.
class ConsolePlay : public testing::Test {
protected:
    void SetUp() override {
        app.boot();
        app.goTo("_IntroLevel");
        // Taken while the console is open and kept, so that the tests can still ask it for its
        // commands after the game is destroyed.
        console = refCast<console::Console>(GameEngineFacade::getInstance().console());
        app.tapWhenReady("minMax");
        app.tapWhenReady("close");
        ASSERT_FALSE(app.find("console"));
        // The gesture is three taps at the top of the screen, with a few frames between them.
        for (int click = 0; click < 3; ++click) {
            app.tap({800, 10});
            app.runFrames(3);
        }
        ASSERT_TRUE(app.find("input"));
    }

    std::string shown(std::string_view box = "output") { return refCast<SelectableText>(app.find(box))->text(); }

    App app{{.debugMode = true}};
    Ref<console::Console> console;
};

TEST(NormalPlay, HasNoConsole) {
    App app;
    app.boot();
    // The key does nothing in a build without the debug mode.
    app.type("`");
    EXPECT_FALSE(app.find("console"));
}

TEST_F(ConsolePlay, CompletesRemembersScrollsAndFilters) {
    EXPECT_EQ(console->getRegisteredCommands().size(), 18U);
    // Three commands begin with "d", so the tab lists them and leaves the "d" in the input, where
    // Backspace then has to remove it. "he" fits one only, so it is completed and run.
    app.type("reset\nd\t");
    EXPECT_EQ(shown(), "Possible completions are : destroy dbg displayLevel\n");
    app.pressKey(Keyboard::BACKSPACE);
    app.type("he\t\n");
    EXPECT_THAT(shown(), EndsWith("Example: playSound soundName\n"));

    app.move({400, 100}, Pointer::MOUSE);
    app.stage().pointer().turnWheel(100);
    EXPECT_THAT(shown(), HasSubstr("> help\n^help$ - Lists all registered commands\n"));
    app.pressKey(Keyboard::UP);
    EXPECT_EQ(shown("input"), "help");

    // The first newline runs the recalled "help" once more, and "reset" then clears what it
    // printed.
    app.type("\nreset\nplaySound no such sound\nlv\n");
    EXPECT_THAT(shown(), HasSubstr("[no such sound]"));
    EXPECT_THAT(shown(), HasSubstr("Revision Info:\n"));
    app.type("filter error\n");
    EXPECT_THAT(shown(), Not(HasSubstr("[no such sound]")));
    app.type("copyEntireOutput\n");
    // The filter hides lines from view but does not discard them: the copy still has the one that
    // is no longer shown.
    EXPECT_THAT(app.system().clipboard, HasSubstr("[no such sound]"));
}

TEST_F(ConsolePlay, GoesToALevelAndBackAndLeavesTheDeviceItsKeys) {
    app.type("displ\t _FirstLevel\n");
    ASSERT_TRUE(app.runUntilLevel("_FirstLevel"));
    // "gob" completes to "goBack", so completion does not mind the case.
    app.type("gob\t\n");
    ASSERT_TRUE(app.runUntilLevel("_IntroLevel"));

    // The unfinished line leaves text in the input. Back and Home must reach the game all the
    // same, and not be taken as editing keys.
    app.type("displayLevel _SecondLevel first\nhalf a line");
    ASSERT_TRUE(app.runUntilLevel("_SecondLevel"));
    app.runFor(1s);
    app.pressKey(Keyboard::BACK);
    EXPECT_TRUE(app.runUntilLevel("_IntroLevel"));
    app.pressKey(Keyboard::HOME);
    EXPECT_TRUE(app.runtime().hasQuit());
}

TEST_F(ConsolePlay, WatchesAndInspectsALevelThatThenGoes) {
    app.goTo("_FirstLevel");
    console->addToWatch("level", Dictionary{{"id", App::currentLevel()}});
    app.type("reset\nwatch level\n");
    EXPECT_THAT(shown(), EndsWith("level[Object]\n    id[String]=_FirstLevel\n"));

    app.type("dbg\t\n");
    app.runFrames();
    app.move({640, 600}, Pointer::MOUSE);
    // The pointer rests on the spot for over a second before the tap, after which the bounds of
    // what lies there are shown.
    app.runFor(1100ms);
    app.tap({640, 600});
    app.runFrames();
    EXPECT_THAT(app.textsShown(), testing::Contains(StartsWith("Bounds: (x=")));

    app.type("goBack\n");
    ASSERT_TRUE(app.runUntilLevel("_IntroLevel"));
    app.runFrames();
    // What was inspected went with its level, so its bounds must go too. The snapshot then shows
    // that a frame can still be drawn.
    EXPECT_THAT(app.textsShown(), Not(testing::Contains(StartsWith("Bounds: (x="))));
    EXPECT_GT(app.snapshot().width(), 0);
}

TEST_F(ConsolePlay, PutsTheGameToSleepWakesItAndOutlivesItsEnd) {
    app.goTo("_FirstLevel");
    app.type("sleep\n");
    // Empties the record of sounds, so that what is found after the minute was played during the
    // sleep.
    std::ignore = app.takeSoundsPlayed();
    app.runFor(60s);
    EXPECT_THAT(app.soundsPlayed(), testing::IsEmpty());
    app.pressKey({.charCode = '2', .ctrl = true});
    EXPECT_TRUE(app.runUntil([&] { return !app.soundsPlayed().empty(); }));

    // The extra words do not keep the command from running.
    app.type("destroy twice over\n");
    app.runFor(30s);
    EXPECT_EQ(App::currentLevel(), "");
    EXPECT_THAT(app.playingChannels(), testing::IsEmpty());
    // Three fewer than the 18 on the map, "goBack" among them, as the last line shows. The
    // commands typed next must cope with a game that is gone.
    EXPECT_EQ(console->getRegisteredCommands().size(), 15U);
    app.type("sleep\nwakeup\ndestroy\ngc\nlv\ngoBack\n");
    EXPECT_THAT(shown(), EndsWith("Command [goBack] is not registered\n"));
}

} // namespace
} // namespace zorbel::test
