/*
 * Drives a whole console through keys, taps, resizes and its own methods, and checks how commands
 * are matched and run, how history and completion fill the input, and how the console opens, hides
 * and ends. Commands of the tests' own are Probe objects, which pass their arguments to a function
 * given by the test. Several tests open the console again in another state before they begin.
 */
#include "console/ConsoleFixture.h"
#include "console/commands/BaseCommand.h"
#include "console/topNav/TopNavigationBar.h"

namespace zorbel::console {
namespace {

using namespace platform;
using engine::ConsoleEvent;
using testing::ElementsAre;
using testing::IsEmpty;

using ConsoleTest = ConsoleFixture;

// Answers to the word probe and brings one binding, which is also offered in the list of
// shortcuts.
struct Probe : WordCommand {
    explicit Probe(std::function<void(std::string_view)> onRun) : WordCommand("probe", ""), action(std::move(onRun)) {
        addBinding({.shortcutKey = "p", .description = "Probes", .needAlt = true, .addToShortcuts = true});
    }

    void run(Console& /*console*/, std::string_view args) override { action(args); }

    std::function<void(std::string_view)> action;
};

TEST_F(ConsoleTest, EveryMatchingCommandRunsUntilOneFails) {
    Lines calls;
    const auto first = create<Probe>([&](std::string_view args) {
        calls.push_back("first:" + std::string(args));
        if (args == "fail") {
            throw Error("failed");
        }
    });
    const auto second = create<Probe>([&](std::string_view) { calls.emplace_back("second"); });
    console->registerCommand(first);
    console->registerCommand(second);
    EXPECT_THROW(console->registerCommand(first), ArgumentError);

    // Both probes match each line, in the order they were registered. The error in the first line
    // keeps the second probe from running, but not the next line. One blank ends the command word
    // and the rest is passed on as it is, so two blanks give " a b".
    harness.type("probe fail\nprobe  a b\n");
    EXPECT_THAT(harness.takeFaults(), ElementsAre("failed"));
    first->destroy();
    harness.type("probe\n");
    EXPECT_THAT(calls, ElementsAre("first:fail", "first: a b", "second", "second"));
    // Case and the whole word count, so neither Probe nor probes reaches the second probe, which
    // is still registered.
    expectAnswers(
        {{"Probe", {"Command [Probe] is not registered"}}, {"probes", {"Command [probes] is not registered"}}});
}

TEST_F(ConsoleTest, ACommandMayDestroyTheConsoleAndLaterLogLinesAreDropped) {
    const auto probe = create<Probe>([&](std::string_view) {
        console->destroy();
        console->destroy();
        foundation::LogFactory::getLogger("Probe")->error("after the end");
        EXPECT_EQ(console->getEntireOutput(), "");
        // Drops the fixture's reference while the console is still running this command.
        console = nullptr;
    });
    console->registerCommand(probe);
    // The overlay, the frame limit and the last key try what may outlive the console. A limit of 1
    // would put the frames a second apart, so two frames within 100 ms show that it was lifted,
    // and a stage with one child that the overlay is gone too.
    harness.type("dbg inspect\nfpsLimit 1\nprobe\n`");
    foundation::LogFactory::getLogger("Probe")->error("after the last reference");

    const auto before = now();
    harness.runFrames(2);
    EXPECT_LT(now() - before, 100ms);
    EXPECT_EQ(game->numChildren(), 0);
    EXPECT_EQ(harness.stage().numChildren(), 1);
}

TEST_F(ConsoleTest, TheHistoryStopsAtBothEnds) {
    harness.type("a\nb\nc");
    Lines lines;
    // The unfinished c is not part of the history: Down leaves it alone at first, but after a step
    // up, Down stops at b and does not bring it back.
    for (const int key : {Keyboard::DOWN, Keyboard::UP, Keyboard::UP, Keyboard::UP, Keyboard::DOWN, Keyboard::DOWN}) {
        harness.pressKey(key);
        lines.push_back(input());
    }
    EXPECT_THAT(lines, ElementsAre("c", "b", "a", "a", "b", "b"));

    harness.type("\nreset\n");
    harness.pressKey(Keyboard::UP);
    EXPECT_EQ(input(), "");
    EXPECT_THAT(shown(), IsEmpty());
}

TEST_F(ConsoleTest, TabCompletesWhatOnlyOneCommandKnows) {
    for (const auto& [typed, completed] : {std::pair{"he", "help"},
                                           {"help t", "help t"},
                                           {"linesonscr", "linesOnScreen"},
                                           {"linesOn", "linesOn"},
                                           {"DBG", "dbg inspect"},
                                           {"dbg s", "dbg show_stats"},
                                           {"s", "s"}}) {
        // Tab leaves its result in the input, so each case has to start from an empty one.
        part<TextInput>("input")->setText("");
        harness.type(std::string(typed) + "\t");
        EXPECT_EQ(input(), completed);
    }
    // The last case, s, fits more than one command, so the input stays as typed and the candidates
    // are listed.
    EXPECT_EQ(shown().back(), "Possible completions are : sleep setso");
}

TEST_F(ConsoleTest, BindingsNeedTheirExactModifiersAndAnEmptyLine) {
    Lines events;
    const auto listening = console->subscribe<ConsoleEvent>(ConsoleEvent::CONSOLE_EVENT, [&](ConsoleEvent& event) {
        events.push_back(event.getAction() + ":" + event.getTarget().value_or("none"));
    });
    harness.pressKey({.charCode = '1', .ctrl = true, .shift = true});
    harness.pressKey({.charCode = '1', .ctrl = true});
    EXPECT_EQ(shown().back(), ">Executing binding command Ctrl + 1 [ sleep null ]");
    // The quote is a key binding only on an empty line; here it is plain text and becomes a
    // target. Each target gets an event of its own. The single sleep event shows that Ctrl+Shift+1
    // did not pass for Ctrl+1.
    harness.type("gc a '\n");
    harness.tap(part("wakeup"));
    EXPECT_THAT(events, ElementsAre("sleep:none", "gc:a", "gc:'", "wakeup:none"));

    harness.type("'");
    EXPECT_EQ(console->getState(), Console::HIDDEN);
    harness.type("'");
    // The key that opens the console again must not end up in its input.
    EXPECT_EQ(input(), "");
    console->disableKeyBindings();
    harness.type("'");
    EXPECT_EQ(input(), "'");
}

TEST_F(ConsoleTest, AListedShortcutRunsItsBinding) {
    int runs = 0;
    const auto probe = create<Probe>([&](std::string_view) { ++runs; });
    console->registerCommand(probe);
    const auto box = part<ComboBox>("shortcuts");
    EXPECT_THAT(box->items(), ElementsAre("Select Shortcut", "Probes"));
    harness.tap(box);
    harness.tap(box->dropDown()->getChildAt(1));
    EXPECT_EQ(runs, 1);
    // The box goes back to its heading.
    EXPECT_EQ(box->label(), "Select Shortcut");
}

TEST_F(ConsoleTest, ThreeQuickClicksAtTheTopOpenIt) {
    const struct {
        // Each gap must be under 250 ms: 249 and 249 open it, while 100 and 250 do not, though
        // they end sooner. A click that comes too late clears the count and is not counted itself,
        // so after the gap from 100 to 400 it takes 500, 600 and 700. The height limit lies at 30.
        std::vector<int> times;
        double y;
        bool opens;
    } cases[] = {{{0, 249, 498}, 30, true},
                 {{0, 100, 200}, 31, false},
                 {{0, 100, 350}, 10, false},
                 {{0, 100, 400, 500, 600}, 10, false},
                 {{0, 100, 400, 500, 600, 700}, 10, true}};
    for (const auto& [times, y, opens] : cases) {
        open(Console::MAXIMIZED);
        harness.tap(part("close"));
        const auto start = now();
        for (const int time : times) {
            // Waits for a moment counted from the start, so time spent on the taps does not add
            // up.
            harness.runtime().clock().waitUntil(start + Milliseconds(time));
            harness.tap({700, y});
        }
        EXPECT_EQ(console->getState(), opens ? Console::MAXIMIZED : Console::HIDDEN) << times.back();
    }
}

TEST_F(ConsoleTest, WaitsForItsParentAndShowsWhatWasWrittenWhileMinimised) {
    harness.stage().removeChild(game);
    open(Console::MINIMIZED);
    console->toggle(Console::TOGGLE_MIN_MAX);
    // Without a parent on the stage it counts as hidden, and the toggle does not change that. Once
    // the game is back, it appears minimised.
    EXPECT_EQ(console->getState(), Console::HIDDEN);
    harness.stage().addChild(game);
    EXPECT_EQ(part("console")->height(), 25);

    for (int line = 0; line < 500; ++line) {
        console->output({std::to_string(line)});
    }
    harness.tap(part("minMax"));
    EXPECT_EQ(shown().back(), "499");
    harness.resize(1000, 400);
    EXPECT_EQ(shown().size(), 10U);
    EXPECT_EQ(shown().back(), "499");
    EXPECT_EQ(part("close")->x(), 975);
}

TEST_F(ConsoleTest, ClickthroughLetsTapsPassUntilItsKeyEndsIt) {
    const auto targetOfATap = [&] { return harness.stage().pointer().targetAt({100, 100}); };
    harness.type("clickthrough\n");
    EXPECT_EQ(targetOfATap(), game);
    // The text goes into the input, but Enter does not run it while taps pass through. It is still
    // there when the key ends that state, so the reset typed later completes it to "help reset".
    harness.type("help\n");
    EXPECT_EQ(shown().back(), "> clickthrough");

    harness.pressKey({.charCode = 'c', .ctrl = true, .alt = true});
    EXPECT_EQ(targetOfATap(), part("output"));
    harness.type(" reset\n");
    EXPECT_EQ(shown().back(), "^reset$ - It will reset both the output and the input history");
}

TEST_F(ConsoleTest, AlwaysOnTopStaysAboveWhatComesLater) {
    open(Console::MINIMIZED, /*alwaysOnTop=*/true);
    harness.stage().addChild(create<Sprite>());
    harness.runFrames();
    EXPECT_EQ(harness.stage().children().back(), part("console"));
}

TEST(DownloadMeter, ReportsTheSpeedOfNewBytes) {
    DownloadMeter meter;
    for (const int step : {1, 2, 3, 4}) {
        EXPECT_FALSE(meter.report(step * 100ms, step * 100));
    }
    // The 1.2 fits 500 bytes over the 400 ms since the first call, which is 1250 bytes a second.
    // When the total falls, as from 500 to 20, the speed is given as zero and not as a negative
    // number.
    EXPECT_EQ(meter.report(500ms, 500), "DLD: 1.2 KB/s");
    EXPECT_EQ(meter.report(900ms, 20), "DLD: 0.0 KB/s"); // a finished asset has left the list
}

} // namespace
} // namespace zorbel::console
