/*
 * Exercises the engine facade and the parts around it through a fixture whose journal records, in
 * order, the calls that levels, transitions and listeners receive. A typical test brings the
 * engine up, lets time pass with settle() or the harness, acts, and compares take() with the
 * expected lines. take() also empties the journal, so a call whose result is dropped marks where
 * the recording of interest begins. bootIntoFirstLevel() leaves an empty journal as well, and the
 * exact lists rely on that. Replacement services are installed in the runtime before the engine is
 * brought up.
 */
#include "EngineFixture.h"
#include "engine/ConsoleSpawner.h"
#include "engine/host/GameEvent.h"
#include "engine/preloader/OxelPreloader.h"
#include "engine/preloader/VQMainPreloader.h"
#include "engine/transition/TransitionEnqueuer.h"
#include "engine/versioning/ApplicationVersionValidator.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/Stage.h"
#include "platform/movie/Loader.h"
#include "platform/movie/Movie.h"
#include "platform/storage/LocalStore.h"
#include "support/Singleton.h"
#include "support/Throws.h"

namespace zorbel::engine {
namespace {

using namespace platform;
using foundation::MovieClipHelpers::extract;
using testing::ElementsAre;

using EngineTest = EngineFixture;

static_assert(test::MadeOnlyByInstance<GameEngineFacade> && test::MadeOnlyByInstance<ClassRegistry>);

// The asset manager belongs to the test, so destroy() must leave it and its package usable, while
// the engine's own sound manager is gone afterwards. The doubled calls check that repetition adds
// nothing: two sleep() calls give one "a sleep", two destroy() calls one "a destroy".
TEST_F(EngineTest, DestroysOnlyTheManagersThatItMade) {
    engine.construct(root);
    engine.setManagers({.assetManager = assets});
    engine.init({.logic = "logic.xml"});
    settle();
    engine.start();
    take();
    assets->registerPackage(create<assets::AssetPackage>("the owner's"));

    engine.sleep();
    engine.sleep();
    engine.wakeup();
    engine.destroy();
    engine.destroy();
    EXPECT_THAT(take(), ElementsAre("a sleep", "a wakeup", "a destroy"));
    EXPECT_TRUE(assets->getPackage("the owner's"));
    EXPECT_NE(&GameEngineFacade::getInstance(), &engine);
    EXPECT_EQ(engine.soundManager(), nullptr);
}

TEST_F(EngineTest, NeedsAMainObjectAndAContainer) {
    EXPECT_THAT([&] { engine.construct(nullptr); }, test::failsWith("Must provide a main game instance!"));
    // assets is a real object, so it passes the null check, but it is no display container and
    // meets the second check.
    EXPECT_THAT([&] { engine.construct(assets); }, test::failsWith("Must provide a valid container for the game!"));
}

TEST_F(EngineTest, InDebugModeObeysItsConsole) {
    struct Console : IConsole {
        void destroy() override { Journal::note("console destroy"); }
    };
    struct Commands : IEngineCommands {
        void setGoBackCollID(std::string_view id) override { Journal::note(std::string(id)); }
        void destroy() override { Journal::note("commands destroy"); }
    };
    struct Spawner : ConsoleSpawner {
        Spawned spawn(const Ref<DisplayObjectContainer>&) override { return {create<Console>(), create<Commands>()}; }
    };
    harness.runtime().install<ConsoleSpawner>(create<Spawner>());
    boot();
    settle();
    // The go-back collection id reaches the commands before anything else is noted, hence front().
    EXPECT_EQ(take().front(), "coll");
    const auto console = engine.console();
    console->dispatchEvent(ConsoleEvent(ConsoleEvent::SLEEP));
    // The DESTROY event reaches the commands object. The exact list below shows that at this point
    // neither the console nor level "a" has been destroyed with it.
    console->dispatchEvent(ConsoleEvent(ConsoleEvent::DESTROY));
    EXPECT_THAT(take(), ElementsAre("a sleep", "commands destroy"));
}

// The page starts without a stored version, so the comparison fails. validateCookie() then stores
// 1.2.3 through setCookie(), and the same comparison succeeds.
TEST_F(EngineTest, AVersionIsValidOnceThePageHasStoredIt) {
    struct Page : HostPage {
        std::string gameAddress() override { return "https://127.0.0.1/game"; }
        // The unrelated cookie in front means that the validator has to pick out its own entry
        // instead of taking the whole text.
        std::string cookies() override { return "other=1; " + stored; }
        void setCookie(const std::string& cookie) override { stored = cookie; }
        std::string stored;
    };
    harness.runtime().install<HostPage>(create<Page>());
    write("settings.xml", "<settings><version project='ducks' major='1' minor='2' build='3'/></settings>");
    engine.construct(root);
    engine.init({.settings = "settings.xml", .logic = "logic.xml"});
    settle();
    const auto validator = engine.applicationVersionValidator();
    EXPECT_EQ(validator->getVersion(), "Project[ducks] is currently at 1.2.3;");
    EXPECT_FALSE(validator->getIsSameVersion());
    validator->validateCookie();
    EXPECT_TRUE(validator->getIsSameVersion());

    take();
    // The page still holds 1.2.3, so a validator for 1.2.4 finds a differing version and reports
    // it through the event.
    const auto newer = create<ApplicationVersionValidator>("ducks", Version{1, 2, 4});
    const auto onInvalid = newer->subscribe(Consts::INVALID_APP_VERSION_COOKIE, [](Event&) { Journal::note("old"); });
    newer->validateCookie();
    EXPECT_THAT(take(), ElementsAre("old"));
}

// The first request gets the default answer false, because layer has no parent and nothing listens
// yet. Once layer is a child of root, the event bubbles up to the listener there. The response has
// to be set before the dispatch returns, since askHost() hands it straight back: 2 + 1 = 3.
TEST_F(EngineTest, AHostAboveTheGameAnswersDuringTheDispatch) {
    EXPECT_EQ(askHost(*layer, GlobalEventConsts::ACTION_GET_LANGAUGE), Value(false));
    root->addChild(layer);
    const auto host = root->subscribe<GameEvent>(
        GameEvent::GAME_EVENT, [](GameEvent& event) { event.setResponse(event.getRequest().toInt() + 1); });
    EXPECT_EQ(askHost(*layer, GameEvent::GET_SESSION_COUNT, 2), Value(3));
}

// The vetoed first start notes its start and its end at 0 ms. The second start then needs 500 ms
// awake: the loop gives 200 + 100 ms and sleeps twice for 1000 ms, so 200 ms remain at 2300 ms and
// the end falls at 2500 ms.
TEST_F(EngineTest, AnIntervalDoesNotCountSleepAndAVetoedStartEndsAtOnce) {
    const auto transition = create<IntervalTransition>("wait", 500ms);
    bool veto = true;
    const auto listener = transition->subscribe<TransitionEvent>(TransitionEvent::TRANSITION_EVENT, [&](auto& event) {
        Journal::note(fmt::format("{} {}", event.getAction(), now().count()));
        // exchange() clears the flag as it reads it, so just the first event, the start of the
        // first run, is vetoed.
        if (std::exchange(veto, false)) {
            event.preventDefault();
        }
    });
    transition->start();
    transition->start();
    for (const auto awake : {200ms, 100ms}) {
        harness.runFor(awake);
        transition->sleep();
        harness.runFor(1s);
        // The repeated sleep() must neither restart nor shorten the time that is left.
        transition->sleep();
        transition->wakeup();
    }
    settle();
    EXPECT_THAT(take(),
                ElementsAre("transitionStarted 0", "transitionEnded 0", "transitionStarted 0", "transitionEnded 2500"));
}

// The second startQueueById() comes while "cover" is playing. It stops and ends the first run
// before a new one begins again from "cover", so the two runs never mix. After the last stop
// nothing more of the collection is started.
TEST_F(EngineTest, AFreeCollectionPlaysByItselfAndAStopStartsNothing) {
    bootIntoFirstLevel();
    const auto listener = player()->subscribe<TransitionEnqueuerEvent>(
        TransitionEnqueuerEvent::TRANSITION_ENQUEUER_EVENT, [](auto& event) { Journal::note(event.getAction()); });
    player()->startQueueById("free");
    player()->startQueueById("free");
    settle();
    player()->stopQueue();
    EXPECT_THAT(take(), ElementsAre("queueStarted", "cover", "queueStoped", "queueEnded", "queueStarted", "cover",
                                    "short", "close", "queueStoped", "queueEnded"));
}

// "two" is requested three times but plays twice, once on each side of "three", so one of the
// requests adds no entry.
TEST_F(EngineTest, AQueueOfIdsCanBeEditedWhileItPlays) {
    const auto queue = create<TransitionEnqueuer>();
    const auto listener = queue->subscribe<TransitionEnqueuerEvent>(
        TransitionEnqueuerEvent::TRANSITION_ENQUEUER_EVENT, [](auto& event) { Journal::note(event.getAction()); });
    const auto two = create<NotingTransition>("two");
    queue->addTransitionToQueue(create<NotingTransition>("loading"));
    queue->addTransitionToQueue(two);
    queue->addTransitionToQueue(two);
    queue->startQueue(/*stepBased=*/false);
    // Playback has already reached "loading", so an item put in front of it is never played; it
    // only shifts the position.
    queue->addTransitionBefore("loading", create<NotingTransition>("missed"));
    queue->addTransitionAfter("two", create<NotingTransition>("three"));
    queue->addTransitionToQueueById("two");
    queue->removeTransitionFromQueueById("loading");
    // With "missed" in front and "loading" removed, one entry lies before "two", which matches
    // position 1. An edit must move the position along with the items, or one would be skipped or
    // repeated.
    EXPECT_EQ(queue->getQueuePosition(), 1);
    settle();
    queue->advanceStep();
    EXPECT_THAT(take(), ElementsAre("queueStarted", "loading", "two", "three", "two", "queueEnded"));
    EXPECT_THROW(queue->addTransitionToQueueById("unknown"), ArgumentError);
}

TEST_F(EngineTest, TheRootPreloaderAddsTheMainClassOnceItsLoaderIsComplete) {
    const auto loader = create<EventDispatcher>();
    const auto timeline = create<Symbol>();
    // The timeline does not have its two frames yet, so construction is refused at once instead of
    // failing when the main class is due.
    EXPECT_THROW(std::ignore = create<VQMainPreloader>(timeline, loader, "Main"), Error);

    timeline->frames = 2;
    ApplicationDomain::currentDomain()->define("Main", [] { return create<Sprite>(); });
    const auto preloader = create<VQMainPreloader>(timeline, loader, "Main");
    // Passing frames are not enough to leave frame 1; the preloader waits for the loader's
    // COMPLETE event.
    harness.runFrames(3);
    EXPECT_EQ(preloader->currentFrame(), 1);
    loader->dispatchEvent(Event(Event::COMPLETE));
    // A repeated COMPLETE must not add a second main object, hence the single child below.
    loader->dispatchEvent(Event(Event::COMPLETE));
    EXPECT_EQ(preloader->currentFrame(), 2);
    EXPECT_EQ(preloader->numChildren(), 1);
}

// Builds its own harness because the expected positions depend on a stage of 2400 by 1080, which
// is wider than the 1920 by 1080 background.
TEST(LoadingScreenTest, ShowsTheChosenCharacterWithItsBrandingInTheStagesCorners) {
    test::Harness harness({.width = 2400, .height = 1080});
    decodeContent(asBytes(test::readFile(test::builtDataFolder() / "library/loading.movie")),
                  *ApplicationDomain::currentDomain());
    // This is a reference into the store, so each assignment below changes what the next loading
    // screen reads.
    auto& character = LocalStore::getLocal(LoadingScreen::STORE).data()[LoadingScreen::CHARACTER_FIELD];
    character = "dragon";
    EXPECT_FALSE(LoadingScreen::createClip()->member("icon"));

    character = "frog";
    Stage& stage = Stage::getInstance();
    const auto preloader = create<OxelPreloader>(stage);
    preloader->update();
    preloader->update();
    const auto clip = stage.getChildAt(0);
    EXPECT_EQ(extract<MovieClip>(clip, "icon")->currentLabel(), "frog");
    // The background keeps its size and is centred: (2400 - 1920) / 2 = 240 on the left and
    // nothing at the top.
    EXPECT_EQ(extract(clip, "bg")->getBounds(stage), (Rectangle{240, 0, 1920, 1080}));
    const Rectangle corner = extract(clip, "branding_block_3")->getBounds(stage);
    EXPECT_NEAR(corner.right(), 2400 - 15, 1e-6);
    EXPECT_NEAR(corner.bottom(), 1080 - 10.5, 1e-6);
    preloader->destroy();
    EXPECT_EQ(stage.numChildren(), 0);
}

} // namespace
} // namespace zorbel::engine
