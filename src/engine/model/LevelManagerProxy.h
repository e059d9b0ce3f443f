// The level manager's model: it loads the global files, builds what the logic file names, and holds the levels and
// the go-back history.
#pragma once

#include "engine/view/AbstractLevelMediator.h"

namespace zorbel::engine {

class ClassRegistry;
class ITransition;
class TransitionCollection;

/// During a switch no level is current: the one being left is the old level, and the incoming one the new level.
class LevelManagerProxy : public platform::Proxy, public virtual foundation::IDestroy {
public:
    static constexpr std::string_view NAME = "levelManagerProxy";

    using Level = Ref<AbstractLevelMediator>;

    explicit LevelManagerProxy(Ref<assets::AssetManager> assetManager);

    /// Loads the global package, then displays the first level of the logic file.
    void init(const ConfigPaths& paths);
    /// Displays the level left last, with the arguments that it had. Does nothing while the history is empty.
    void goBack(std::string_view tranCollectionID = {});
    /// Empty while the history is.
    [[nodiscard]] std::string getPreviousLevelID() const;
    /// Takes `GameEngineConsts::SLEEP` or `WAKEUP` to the new level and the current one.
    void handleCurrentLevel(std::string_view type);

    // The steps of a switch, in their order.
    void removeCurrentLevel(bool dontPush = false);
    void removeOldLevel();
    void initalizeNewLevel();
    virtual void startNewLevel();

    void destroy() override;

    [[nodiscard]] const std::vector<Level>& availableLevels() const { return _availableLevels; }
    [[nodiscard]] Level currentLevelMediator() const { return _currentLevelMediator; }
    void setCurrentLevelMediator(Level level) { _currentLevelMediator = std::move(level); }
    [[nodiscard]] Level oldLevelMediator() const { return _oldLevelMediator; }
    void setOldLevelMediator(Level level) { _oldLevelMediator = std::move(level); }
    [[nodiscard]] Level newLevelMediator() const { return _newLevelMediator; }
    void setNewLevelMediator(Level level) { _newLevelMediator = std::move(level); }
    [[nodiscard]] const platform::Arguments& newLevelMediatorInitParams() const { return _newLevelMediatorInitParams; }
    void setNewLevelMediatorInitParams(platform::Arguments params) { _newLevelMediatorInitParams = std::move(params); }
    /// True from `init` until the level manager's `start`.
    [[nodiscard]] bool firstTime() const { return _firstTime; }
    void setFirstTime(bool firstTime) { _firstTime = firstTime; }

    [[nodiscard]] std::string toString() const { return "[LevelManagerProxy[ID:" + getProxyName() + "]]"; }

protected:
    // The hooks of the start-up, in their order. An `Error` from those that build ends it with that message.
    virtual void setGlobalConfigFiles(const ConfigPaths& paths);
    virtual void continueInit();
    virtual void validateVersion();
    virtual void createAvailables();
    [[nodiscard]] virtual Level createLevelMediator(const ClassRegistry& classes, const platform::Xml& element);
    [[nodiscard]] virtual Ref<ITransition> createTransition(const ClassRegistry& classes, const platform::Xml& element);
    [[nodiscard]] virtual Ref<TransitionCollection> createTransitionCollection(const platform::Xml& element);
    virtual void tryFinishInit();
    virtual void finishInit();
    virtual void startFirstLevel();

    /// The global logic file; null until it has loaded.
    [[nodiscard]] platform::Xml logicXML() const;
    /// Registers the packages of the global asset file, and says whether that file has loaded.
    bool registerGlobalPackages();

    const Ref<assets::AssetManager> _assetManager;
    const Ref<foundation::Logger> _logger = foundation::LogFactory::getLogger(NAME);
    Ref<assets::AssetPackage> _pkGlobal;

private:
    struct HistoryEntry {
        std::string ID;
        platform::Arguments initParams;
    };

    void loadGlobalPackage(void (LevelManagerProxy::*onComplete)());
    void createLevels(const platform::Xml& logic);
    void createTransitions(const platform::Xml& logic);

    std::vector<Level> _availableLevels;
    std::vector<HistoryEntry> _history;
    ConfigPaths _paths;
    bool _firstTime = false;
    Level _oldLevelMediator;
    Level _currentLevelMediator;
    Level _newLevelMediator;
    platform::Arguments _newLevelMediatorInitParams;
};

} // namespace zorbel::engine
