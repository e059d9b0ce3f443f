// The base of every screen of the app.
#pragma once

#include "engine/model/AbstractLevelProxy.h"

namespace zorbel::platform {
class ApplicationDomain;
class DisplayObject;
class MovieClip;
class Sprite;
} // namespace zorbel::platform

namespace zorbel::engine {

class IAbstractLevelMediator : public virtual platform::Object {
public:
    virtual void load() = 0;
    virtual void unload() = 0;
};

/// A level is made once at start-up, and then goes through `init`, `start` and `destroy` at every visit. It must
/// implement those with `sleep` and `wakeup`, and call `levelInitialized` when its set-up is done.
/// When `init` throws, as for a missing asset, or the level calls `levelFailed`, it is destroyed half built and the
/// previous one is shown again.
class AbstractLevelMediator : public platform::Mediator,
                              public IAbstractLevelMediator,
                              public virtual foundation::IRunnable {
public:
    /// The body is the reason.
    static constexpr std::string_view LEVEL_FAILED = "__gameEngine__LevelFailed";

    virtual void init(const platform::Arguments& arguments) = 0;

    /// Makes the proxy, with `createProxy`, and registers it.
    void onRegister() override;

    void load() override { _levelProxy->load(); }
    void unload() override { _levelProxy->unload(); }
    void unloadLocales() { _levelProxy->unloadLocales(); }
    void stopLoading();
    void displayLevel(std::string_view levelName, std::string_view tranCollectionID = {}, bool dontPush = false,
                      platform::Arguments initParams = {});

    [[nodiscard]] const std::string& getID() const { return _id; }
    [[nodiscard]] Ref<platform::Sprite> getViewComponent() const { return _levelViewComponent; }
    [[nodiscard]] bool getIsLoaded() const { return _levelProxy && _levelProxy->isLoaded(); }
    [[nodiscard]] bool getIsInitialized() const { return _levelProxy && _levelProxy->isInitialized(); }
    [[nodiscard]] bool getIsInitializing() const { return _levelProxy && _levelProxy->isInitializing(); }

protected:
    AbstractLevelMediator(std::string_view id, Ref<platform::Sprite> view);

    [[nodiscard]] virtual Ref<AbstractLevelProxy> createProxy();
    // An empty path skips that file.
    [[nodiscard]] virtual std::string getCfgPathSettings() const { return defaultCfgPath("settings"); }
    [[nodiscard]] virtual std::string getCfgPathAssets() const { return defaultCfgPath("assets"); }
    [[nodiscard]] virtual std::string getCfgPathLogic() const { return defaultCfgPath("logic"); }

    /// Reports the end of the set-up, inside `init` or later. At any other time it does nothing.
    void levelInitialized();
    /// Gives up a set-up that has gone on after `init`: the level is destroyed inside this call. At any other time it
    /// does nothing.
    void levelFailed(std::string_view reason);
    /// `_mainMC`; throws an `Error` that names the level when its movie has not loaded.
    [[nodiscard]] const Ref<platform::MovieClip>& mainMC() const;
    /// Registers the package's sounds under their asset ids; the first registration of an id wins.
    void loadPackageSounds(std::string_view packageId, bool recursive = true);
    void unregisterPackageSounds(std::string_view packageId, bool recursive = true);

    const Ref<sound::SoundManager> _soundManager;
    const Ref<assets::AssetManager> _assetManager;
    const Ref<foundation::Logger> _logger;
    const Ref<platform::Sprite> _levelViewComponent;
    Ref<AbstractLevelProxy> _levelProxy;
    /// The asset "mainMC" and its class domain, from just before `init` until just after `destroy`.
    Ref<platform::MovieClip> _mainMC;
    Ref<platform::ApplicationDomain> _mainMCAppDom;

private:
    friend class BaseLevelManagerMediator;
    friend class LevelManagerProxy;

    /// The level manager's way in. Each operation calls the level's own when the level is in the state for it.
    struct vemo {
        static void init(AbstractLevelMediator& level, const platform::Arguments& arguments);
        static void start(AbstractLevelMediator& level);
        static void sleep(AbstractLevelMediator& level);
        static void wakeup(AbstractLevelMediator& level);
        /// Also takes the view off the display. The package stays loaded.
        static void destroy(AbstractLevelMediator& level);
        /// The final end, with the level manager's.
        static void clearSensitiveData(AbstractLevelMediator& level);
    };

    [[nodiscard]] std::string defaultCfgPath(std::string_view file) const;
    [[nodiscard]] bool isSetUp() const { return getIsInitialized() || getIsInitializing(); }

    const std::string _id;
    bool _isDestroying = false;
};

/// A level that can stand in for itself with a picture.
class ISnapshot {
public:
    virtual ~ISnapshot() = default;

    [[nodiscard]] virtual Ref<platform::DisplayObject> getSnapshot() = 0;
    virtual void removeSnapshot() = 0;
};

} // namespace zorbel::engine
