// The real engine over three small levels, "a", "b" and "c", that note what is done to them.
#pragma once

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "engine/model/ClassRegistry.h"
#include "engine/transition/BaseTransition.h"
#include "engine/variants/LevelManagerVariants.h"
#include "foundation/logging/targets/LogTarget.h"
#include "platform/display/MovieClip.h"
#include "support/Harness.h"

#include <map>

namespace zorbel::engine {

using namespace std::chrono_literals;
namespace Consts = foundation::GameEngineConsts;

// Shared by the whole program, because levels and transitions are created by the engine from
// registered classes and could not be handed a journal by the test.
struct Journal {
    /// Notes the line, and runs what the test has planned for it, once.
    static void note(const std::string& line) {
        auto& journal = platform::instance<Journal>();
        journal.lines.push_back(line);
        // Taking the plan out of the map before running it lets the plan cause the same line again
        // without running twice, and lets it add new plans. The line is already in the journal by
        // then.
        if (const auto planned = journal.plans.extract(line)) {
            planned.mapped()();
        }
    }

    std::vector<std::string> lines;
    std::map<std::string, std::function<void()>> plans;
};

/// Level "b" takes a while to set itself up; the others report inside their `init`.
template <char Name, class Base = AbstractLevelMediator>
class NotingLevel : public Base {
public:
    explicit NotingLevel(const Ref<platform::Sprite>& view) : Base(std::string(1, Name), view) {}

    void init(const platform::Arguments& arguments) override {
        // The first argument is noted too, so a test can see what was passed on: level a started
        // with 5 notes "a init 5".
        note("init" + (arguments.empty() ? "" : " " + arguments[0].toText()));
        this->_levelViewComponent->addChild(this->mainMC());
        // Level b is not initialised when its init returns, which leaves 300 ms in which a test
        // can step in.
        if (Name == 'b') {
            _setUp = platform::setTimeout(300ms, weakCallback(this, &NotingLevel::levelInitialized));
        } else {
            this->levelInitialized();
        }
    }
    void start() override { note("start"); }
    void sleep() override { note("sleep"); }
    void wakeup() override { note("wakeup"); }
    void destroy() override {
        // A level destroyed during its set-up must not report itself initialised afterwards.
        _setUp.cancel();
        note("destroy");
    }

private:
    void note(const std::string& call) { Journal::note(this->getID() + " " + call); }
    [[nodiscard]] std::string getCfgPathSettings() const override { return {}; }
    [[nodiscard]] std::string getCfgPathLogic() const override { return {}; }
    // Has to match the folders that the fixture's constructor writes.
    [[nodiscard]] std::string getCfgPathAssets() const override { return this->getID() + "/assets.xml"; }

    platform::Timeout _setUp;
};

/// Has a clip, and lasts 200 ms; the one called "loading" lasts an hour.
class NotingTransition : public IntervalTransition {
public:
    // The hour is far beyond what settle() runs, so that transition does not run out by itself in
    // a test.
    explicit NotingTransition(std::string_view id) : IntervalTransition(id, id == "loading" ? 1h : 200ms) {}

private:
    void onCreate() override { init(create<platform::MovieClip>()); }
    void startTransition() override {
        IntervalTransition::startTransition();
        // Noted after the base has started the transition, so a plan tied to this line finds it
        // running.
        Journal::note(getID());
    }
};

struct EngineFixture : testing::Test {
    EngineFixture() {
        foundation::LogFactory::addTarget(create<foundation::TraceLogTarget>());
        auto& classes = ClassRegistry::getInstance();
        // These names are the class paths used in LOGIC and have to be registered before the
        // engine reads it.
        classes.add<NotingLevel<'a'>>("A");
        classes.add<NotingLevel<'b'>>("B");
        classes.add<NotingLevel<'c'>>("C");
        classes.add<NotingTransition>("Noting");
        classes.add<BaseTransition>("Base");
        // Each level and the global package get the same small movie under the asset name mainMC,
        // so a level has a clip to show and the transition "clipped" finds the asset it waits for.
        for (const std::string name : {"a", "b", "c", "global"}) {
            write(name + "/assets.xml", "<assets><package name='main'><asset name='mainMC' type='swf' path='" + name +
                                            "/main.movie'/></package></assets>");
            write(name + "/main.movie", MOVIE);
        }
        write("logic.xml", LOGIC);
    }

    static constexpr std::string_view MOVIE = "<movie root='r'><symbol name='r'/></movie>";
    // The collections differ in what the engine has to handle: "first" is step based, with a
    // loading step and a default item, "long" has the same steps among others without being step
    // based, "two" has no loading step, and "free" leaves the attribute out. The transition
    // "unclipped" names an asset that is in none of the packages written above.
    static constexpr std::string_view LOGIC = R"(<logic>
      <availableLevelMediators>
        <levelMediator classPath="A"/><levelMediator classPath="B"/><levelMediator classPath="C"/>
      </availableLevelMediators>
      <availableTransitions>
        <transition classPath="Noting" ID="cover"/><transition classPath="Noting" ID="loading"/>
        <transition classPath="Noting" ID="close"/><transition classPath="Noting" ID="short"/>
        <transition classPath="Base" ID="clipped" initOnAssetID="mainMC"/>
        <transition classPath="Base" ID="unclipped" initOnAssetID="missing" linkage="Missing"/>
      </availableTransitions>
      <availableTransitionCollections goBackCollectionID="coll">
        <transitionCollection ID="first" stepBased="true">
          <items><item itemID="cover"/><item itemID="loading"/><item itemID="close"/></items>
          <defItem itemID="short"/>
        </transitionCollection>
        <transitionCollection ID="long" stepBased="false">
          <items><item itemID="cover"/><item itemID="loading"/><item itemID="short"/><item itemID="cover"/>
                 <item itemID="close"/></items>
        </transitionCollection>
        <transitionCollection ID="two" stepBased="true">
          <items><item itemID="cover"/><item itemID="close"/></items>
        </transitionCollection>
        <transitionCollection ID="free">
          <items><item itemID="cover"/><item itemID="short"/><item itemID="close"/></items>
        </transitionCollection>
      </availableTransitionCollections></logic>)";

    void write(const std::string& path, std::string_view content) const {
        test::writeFile(harness.appFolder() / path, content);
    }

    /// Starts the engine as an app does, and lets it load.
    template <class LevelManager = BaseLevelManagerMediator>
    void boot() {
        engine.construct(root);
        engine.setManagers({.assetManager = assets, .levelManager = create<LevelManager>(layer, assets)});
        // Loading goes on after this returns, so a test has to call settle() before it relies on
        // anything loaded.
        engine.init({.assets = "global/assets.xml", .logic = "logic.xml"});
    }

    template <class LevelManager = BaseLevelManagerMediator>
    void bootIntoFirstLevel() {
        boot<LevelManager>();
        // The engine is started only once loading has had time to finish. The journal is emptied
        // last, so a test sees just what comes after the start.
        settle();
        engine.start();
        take();
    }

    // Ample time for the 200 ms transitions and the 300 ms set-up of level b.
    void settle() { harness.runFor(3s); }
    std::vector<std::string> take() { return std::exchange(journal.lines, {}); }

    /// Runs to the end of the switch, and expects that level alone on the display.
    void expectArrivalAt(std::string_view id) {
        settle();
        const auto level = engine.levelManagerProxy()->currentLevelMediator();
        // These assertions leave only this function when they fail, which keeps the lines below
        // from using a missing level or child; the test itself goes on.
        ASSERT_TRUE(level);
        EXPECT_EQ(level->getID(), id);
        EXPECT_TRUE(level->getIsInitialized());
        // One child means that the view of the level left behind is gone, and the empty player
        // that no transition clip remains over the new one.
        ASSERT_EQ(layer->numChildren(), 1);
        EXPECT_EQ(layer->getChildAt(0), level->getViewComponent());
        EXPECT_EQ(player()->numChildren(), 0);
    }

    [[nodiscard]] Ref<TransitionCollectionEnqueuer> player() const {
        return engine.retrieveProxy<TransitionProxy>(TransitionProxy::NAME)->transitionCollectionEnqueuer();
    }

    // The members below create objects and subscribe to the engine as they are initialised, so the
    // harness comes first; it is also the last to go.
    test::Harness harness;
    Journal& journal = platform::instance<Journal>();
    GameEngineFacade& engine = GameEngineFacade::getInstance();
    Ref<platform::Sprite> root = create<platform::Sprite>();
    Ref<platform::Sprite> layer = create<platform::Sprite>();
    Ref<assets::AssetManager> assets = create<assets::AssetManager>();
    // In place before a test can call boot(), so readiness and start-up errors appear in the
    // journal in order with the calls to the levels.
    platform::Subscription onReady =
        engine.subscribe(Consts::GAME_READY, [](platform::Event&) { Journal::note("ready"); });
    platform::Subscription onFailure = engine.subscribe<platform::ErrorEvent>(
        GameEngineFacade::START_UP_FAILED, [](platform::ErrorEvent& event) { Journal::note(event.text()); });
};

} // namespace zorbel::engine
