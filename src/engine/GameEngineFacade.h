// The engine's front door: every level, popup and view reaches the managers and asks for levels through it.
#pragma once

#include "engine/Managers.h"
#include "foundation/consts/GameEngineConsts.h"
#include "foundation/interfaces/Lifecycle.h"
#include "platform/mvc/Facade.h"

namespace zorbel::engine {

class ApplicationVersionValidator;
class GameEngineProxy;
class LevelManagerProxy;

/// Start it with `construct`, `setManagers` and `init`, wait for `GameEngineConsts::GAME_READY`, then call `start`.
/// The accessors give null before `init` and after `destroy`.
class GameEngineFacade final : public platform::Facade, public virtual foundation::ISleepWakeupDestroy {
public:
    static constexpr std::string_view NAME = "GameEngineFacade";
    /// The `ErrorEvent` that comes in place of `GAME_READY` when there is no level that can be shown.
    static constexpr std::string_view START_UP_FAILED = "__gameEngine__StartUpFailed";

    /// Makes a new one on first use, and after `destroy`.
    static GameEngineFacade& getInstance();

    void construct(Ref<platform::Object> main, Ref<platform::DisplayObjectContainer> root = nullptr);
    void setManagers(Managers managers);
    void init(ConfigPaths paths);
    void start();
    void displayLevel(std::string_view levelName, std::string_view tranCollectionID = {}, bool dontPush = false,
                      platform::Arguments initParams = {});

    void sleep() override;
    void wakeup() override;
    void destroy() override;

    /// Takes over the proxy's managers.
    void internalSetManagers();
    /// Takes over the proxy's version validator.
    void setMembersOnInit();
    /// Logs the reason and dispatches `START_UP_FAILED`.
    void failStartUp(const std::string& reason);

    /// The game object, on which requests to the host are dispatched.
    template <class T = platform::EventDispatcher>
    [[nodiscard]] Ref<T> main() const {
        return refCast<T>(_main.lock());
    }
    [[nodiscard]] Ref<platform::DisplayObjectContainer> rootContainer() const { return _rootContainer.lock(); }
    [[nodiscard]] Ref<sound::SoundManager> soundManager() const { return _managers.soundManager; }
    [[nodiscard]] Ref<sound::SoundEnqueuer> soundEnqueuer() const { return _managers.soundEnqueuer; }
    [[nodiscard]] Ref<assets::AssetManager> assetManager() const { return _managers.assetManager; }
    [[nodiscard]] Ref<assets::LocalizationManager> localizationManager() const { return _managers.localizationManager; }
    [[nodiscard]] Ref<assets::FontManager> fontManager() const { return _managers.fontManager; }
    [[nodiscard]] Ref<BaseLevelManagerMediator> levelManager() const { return _managers.levelManager; }
    [[nodiscard]] Ref<LevelManagerProxy> levelManagerProxy() const;
    [[nodiscard]] Ref<IConsole> console() const { return _managers.console; }
    [[nodiscard]] Ref<ApplicationVersionValidator> applicationVersionValidator() const { return _appVersionValidator; }

    [[nodiscard]] bool isSleeping() const;
    /// On from `construct`. It decides at `init` whether there is a console.
    [[nodiscard]] bool debugMode() const;
    void setDebugMode(bool debugMode);

    [[nodiscard]] static std::string toString() { return "[GameEngineFacade]"; }

private:
    friend struct platform::Factory;
    explicit GameEngineFacade(platform::SingletonKey<GameEngineFacade> /*key*/) {}

    void onCreate() override;

    Ref<GameEngineProxy> _gameProxy;
    WeakRef<platform::Object> _main;
    WeakRef<platform::DisplayObjectContainer> _rootContainer;
    Managers _managers;
    Ref<ApplicationVersionValidator> _appVersionValidator;
    bool _isDestroyed = false;
};

} // namespace zorbel::engine
