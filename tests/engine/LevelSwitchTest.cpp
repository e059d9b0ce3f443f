/*
 * Drives level switches and reads the journal as the contract for their order: the old level
 * sleeps, a transition covers it, it is destroyed, the new level loads and is set up, the cover
 * closes and the level starts. Plans in the journal run a function from inside the call that
 * writes a given line, which lets a test interrupt a switch from within. The parameterized suites
 * repeat one scenario for several such moments or frame counts. The last tests cover manager
 * variants that change when loading or set-up happens, and the clips of transitions.
 */
#include "EngineFixture.h"
#include "platform/core/Text.h"

namespace zorbel::engine {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

using LevelSwitchTest = EngineFixture;

// The start() made during loading is not remembered: after "ready" the level still waits. The two
// later calls then produce a single "a start".
TEST_F(LevelSwitchTest, TheFirstLevelWaitsForOneStartAfterGameReady) {
    boot();
    harness.runFrames(3);
    engine.start();
    settle();
    EXPECT_THAT(take(), ElementsAre("cover", "loading", "a init", "close", "ready"));
    engine.start();
    engine.start();
    EXPECT_THAT(take(), ElementsAre("a start"));
    expectArrivalAt("a");
    EXPECT_EQ(engine.levelManagerProxy()->getPreviousLevelID(), "");
}

// The history keeps the arguments of a visit, so going back to "b" sets it up with 7 again. "b"
// has loaded before, so "short" plays where its first visit showed "loading".
TEST_F(LevelSwitchTest, GoesBackThroughTheHistoryWithTheOldArguments) {
    bootIntoFirstLevel();
    engine.displayLevel("b", {}, false, {7});
    expectArrivalAt("b");
    EXPECT_THAT(take(), ElementsAre("a sleep", "cover", "a destroy", "loading", "b init 7", "close", "b start"));
    engine.displayLevel("c");
    expectArrivalAt("c");
    take();

    // An unknown collection id is merely traced, and the switch goes on with a usable collection.
    engine.levelManagerProxy()->goBack("coll");
    expectArrivalAt("b");
    EXPECT_THAT(take(), ElementsAre("c sleep", "cover", "c destroy", "short", "b init 7", "close", "b start"));
    EXPECT_TRUE(harness.traced("no transition collection[coll]"));
    // The first press leads from "b" to "a"; the second finds nothing before "a" and must leave it
    // running.
    for (int press = 0; press < 2; ++press) {
        engine.levelManagerProxy()->goBack();
        expectArrivalAt("a");
    }
}

// Even when source and target are the same level, the visit is closed with "a destroy" before the
// next "a init". As nothing has to be loaded, the set-up comes before "short".
TEST_F(LevelSwitchTest, ALevelMayFollowItself) {
    bootIntoFirstLevel();
    engine.displayLevel("a");
    expectArrivalAt("a");
    EXPECT_THAT(take(), ElementsAre("a sleep", "cover", "a destroy", "a init", "short", "close", "a start"));

    // Without a default item the endless loading screen must still end, and so it must when the level unloads itself.
    engine.displayLevel("a", "long");
    expectArrivalAt("a");
    // Unloads the level from inside its own destroy(), so the switch finds its target unloaded
    // after it had been ready, and has to load it again.
    journal.plans["a destroy"] = [&] { engine.levelManagerProxy()->oldLevelMediator()->unload(); };
    engine.displayLevel("a");
    expectArrivalAt("a");
}

// Loading ends during "loading", yet the items after it still play in order, including the second
// "cover", before the level starts.
TEST_F(LevelSwitchTest, EveryItemOfALongCollectionPlays) {
    bootIntoFirstLevel();
    engine.displayLevel("c", "long");
    expectArrivalAt("c");
    EXPECT_THAT(take(), ElementsAre("a sleep", "cover", "a destroy", "loading", "c init", "short", "cover", "close",
                                    "c start"));
}

// A request is checked before anything is touched: no level is put to sleep and the history stays
// as it was, so the previous level is still "a". Unlike an unknown id given to goBack(), the
// existing collection "free" makes the request fail.
TEST_F(LevelSwitchTest, ARequestThatCannotBeMetChangesNothing) {
    bootIntoFirstLevel();
    engine.displayLevel("c");
    settle();
    take();
    engine.displayLevel("nowhere");
    engine.displayLevel("b", "two");
    engine.levelManagerProxy()->goBack("free");
    expectArrivalAt("c");
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(engine.levelManagerProxy()->getPreviousLevelID(), "a");
    EXPECT_TRUE(harness.traced("[ERROR] There is no level[nowhere]"));
}

TEST_F(LevelSwitchTest, ALevelWithoutItsMovieLeadsBackAndIsTriedAgainLater) {
    bootIntoFirstLevel();
    // This text is not well-formed, so the movie cannot be read and level "c" lacks its main clip.
    write("c/main.movie", "<movie");
    engine.displayLevel("c");
    expectArrivalAt("a");
    EXPECT_THAT(take(), Not(Contains("c start")));
    EXPECT_TRUE(harness.traced("The asset [mainMC] of level[c] has not loaded"));
    // The failure must not be remembered: with the file restored, the same request loads the level
    // normally.
    write("c/main.movie", MOVIE);
    engine.displayLevel("c");
    expectArrivalAt("c");
}

// load() and stopLoading() follow each other without a frame between them, so the first stage is
// cut off. If it counted as done, the later switch would go on without its result.
TEST_F(LevelSwitchTest, ALoadStoppedInItsFirstStageRunsThatStageAgain) {
    bootIntoFirstLevel();
    const auto level = engine.retrieveMediator<AbstractLevelMediator>("c");
    level->load();
    level->stopLoading();
    engine.displayLevel("c");
    expectArrivalAt("c");
}

// The text file is replaced for each language while the movie stays loaded. The root element's
// name reveals which file was read, and the equal clips at the end show that the main package was
// not loaded twice.
TEST_F(LevelSwitchTest, OnlyTheLanguagePackagesAreLoadedAgainForANewLanguage) {
    write("c/assets.xml",
          R"(<assets><package name="main"><asset name="mainMC" type="swf" path="c/main.movie"/></package>
        <package name="words" type="type_locale"><asset name="hello" type="xml" path="hello.xml"/></package></assets>)");
    bootIntoFirstLevel();
    std::vector<Ref<platform::MovieClip>> movies;
    for (const std::string language : {"ro", "hu"}) {
        // The listed path is just "hello.xml"; the file is found in the folder named after the
        // current locale.
        write(language + "/hello.xml", "<" + language + "/>");
        assets->setLocale(language);
        engine.retrieveMediator<AbstractLevelMediator>("c")->unloadLocales();
        engine.displayLevel("c");
        expectArrivalAt("c");
        EXPECT_EQ(assets->getXML("hello", "levelc").name(), language);
        movies.push_back(assets->getMC("mainMC", "levelc"));
        engine.displayLevel("a");
        settle();
    }
    EXPECT_EQ(movies[0], movies[1]);
}

/// Each case interrupts the switch from "a" to "b": inside one of its calls, or some frames after it began.
struct InterruptedSwitchTest : EngineFixture, testing::WithParamInterface<std::variant<std::string, int>> {
    // With a string parameter the interruption runs inside the call that writes this line; with a
    // number it runs from outside, after that many frames.
    void switchAnd(const std::function<void()>& interrupt) {
        bootIntoFirstLevel();
        const auto* call = std::get_if<std::string>(&GetParam());
        if (call) {
            journal.plans[*call] = interrupt;
        }
        engine.displayLevel("b");
        if (call) {
            // A plan is removed when it runs, so an empty list means that the interruption has
            // happened. A failed ASSERT leaves only this function, and the calling test goes on.
            ASSERT_TRUE(harness.runUntil([&] { return journal.plans.empty(); }));
        } else {
            harness.runFrames(std::get<int>(GetParam()));
            interrupt();
        }
    }

    // Counts set-ups minus destructions since the journal was last emptied. The first "a init"
    // lies before that point, so leaving "a" for good gives -1, while leaving and entering it
    // again gives 0. A level that was never reached also gives 0.
    void expectEveryVisitEnded(const std::string& id, int stillOpen) {
        EXPECT_EQ(std::ranges::count(journal.lines, id + " init") - std::ranges::count(journal.lines, id + " destroy"),
                  stillOpen)
            << platform::join(journal.lines, ", ");
    }
};

TEST_P(InterruptedSwitchTest, ANewRequestWins) {
    switchAnd([&] { engine.displayLevel("c"); });
    expectArrivalAt("c");
    expectEveryVisitEnded("a", -1);
    expectEveryVisitEnded("b", 0);
    expectEveryVisitEnded("c", 1);
}

TEST_P(InterruptedSwitchTest, ARequestForTheLevelBeingLeftWins) {
    switchAnd([&] { engine.displayLevel("a"); });
    expectArrivalAt("a");
    expectEveryVisitEnded("a", 0);
    expectEveryVisitEnded("b", 0);
}

// The first take() proves that the sleeping switch did not finish, and the wake-up must resume it
// without a new request.
TEST_P(InterruptedSwitchTest, SleepHoldsTheSwitchUntilTheWakeUp) {
    switchAnd([&] { engine.sleep(); });
    settle();
    EXPECT_THAT(take(), Not(Contains("b start")));
    engine.wakeup();
    expectArrivalAt("b");
}

// The manager may be destroyed from inside a call that it is making itself, so it must not go on
// with the switch when that call returns.
TEST_P(InterruptedSwitchTest, TheLevelManagerCanBeDestroyed) {
    switchAnd([&] { engine.levelManager()->destroy(); });
    settle();
    EXPECT_THAT(journal.lines, Not(Contains("b start")));
    EXPECT_EQ(layer->numChildren(), 0);
}

// The names follow the order of the journal lines in a switch from "a" to "b"; the numbers add
// moments between those calls.
INSTANTIATE_TEST_SUITE_P(EachStep, InterruptedSwitchTest,
                         testing::Values("a sleep", "cover", "a destroy", "loading", "b init", "close", 2, 11, 18));

struct StartUpTest : EngineFixture, testing::WithParamInterface<int> {};

// The first take() comes directly after wakeup(), so "ready" has to wait for a later frame. It
// also returns the notes from before the sleep, so each frame count must be short enough that the
// start-up is still unfinished.
TEST_P(StartUpTest, GameReadyIsNeverSentDuringSleepNorInsideTheWakeUp) {
    boot();
    harness.runFrames(GetParam());
    engine.sleep();
    settle();
    engine.wakeup();
    EXPECT_THAT(take(), Not(Contains("ready")));
    settle();
    EXPECT_THAT(take(), Contains("ready"));
}

INSTANTIATE_TEST_SUITE_P(SleepAfterFrames, StartUpTest, testing::Values(0, 2, 7, 10));

struct FaultyLogicTest : EngineFixture, testing::WithParamInterface<std::array<std::string, 3>> {};

TEST_P(FaultyLogicTest, EndsTheStartUpWithOneMessage) {
    const auto& [from, to, message] = GetParam();
    write("logic.xml", platform::replaceAll(LOGIC, from, to));
    boot();
    settle();
    EXPECT_THAT(take(), ElementsAre(HasSubstr(message)));
}

// Each row holds the text to find, its replacement and a part of the one expected message. The
// space before ID in the fifth row matters: without it the search would also hit itemID="short"
// and change the references too.
INSTANTIATE_TEST_SUITE_P(Faults, FaultyLogicTest,
                         testing::ValuesIn(std::vector<std::array<std::string, 3>>{
                             {"</logic>", "", "logic.xml: The file is missing or is not well-formed"},
                             {"<levelMediator ", "<other ", "lists no level"},
                             {"\"B\"", "\"Z\"", "under the path[Z]"},
                             {"\"B\"", "\"Noting\"",
                              "The level from path[Noting] must derive from AbstractLevelMediator!"},
                             {" ID=\"short\"", " ID=\"close\"", "This ID was already registered"},
                             {"itemID=\"close\"", "itemID=\"unlisted\"", "cannot carry a switch"}}));

TEST_F(LevelSwitchTest, TheGlobalLoadVariantLoadsTheGlobalPackagesWithTheLevel) {
    ClassRegistry::getInstance().add<NotingLevel<'a', GlobalLoadLevelMediator>>("A");
    const auto globalMovie = [&] { return assets->getMC("mainMC", Consts::GLOBAL_PACKAGE_NAME); };
    // The two plans bracket the load: the global movie is still absent while "loading" starts and
    // must be there when the level is set up.
    journal.plans["loading"] = [&] { EXPECT_FALSE(globalMovie()); };
    journal.plans["a init"] = [&] { EXPECT_TRUE(globalMovie()); };
    bootIntoFirstLevel<DestroyInitGlobalLoadLevelManagerMediator>();
    expectArrivalAt("a");
}

TEST_F(LevelSwitchTest, TheDestroyInitVariantSetsALoadedLevelUpEarlyAndOnce) {
    bootIntoFirstLevel<DestroyInitLevelManagerMediator>();
    // Visits both levels once, so that the switch below finds "b" loaded already.
    for (const auto* id : {"b", "a"}) {
        engine.displayLevel(id);
        settle();
    }
    take();
    engine.displayLevel("b");
    expectArrivalAt("b");
    // "b init" comes before "short", whereas the default manager sets up a different, already
    // loaded level after it. The single "b init" shows that the set-up is not repeated later.
    EXPECT_THAT(take(), ElementsAre("a sleep", "cover", "a destroy", "b init", "short", "close", "b start"));
}

TEST_F(LevelSwitchTest, ATransitionGetsItsClipAtItsFirstStartOrShowsNothing) {
    bootIntoFirstLevel();
    player()->startTransition("clipped");
    ASSERT_EQ(player()->numChildren(), 1);
    EXPECT_EQ(player()->getChildAt(0), assets->getMC("mainMC", Consts::GLOBAL_PACKAGE_NAME));
    // Starting the next transition takes the previous clip away, and without a clip of its own
    // nothing replaces it.
    player()->startTransition("unclipped");
    EXPECT_EQ(player()->numChildren(), 0);
}

} // namespace
} // namespace zorbel::engine
