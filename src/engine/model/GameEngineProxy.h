// Holds the engine's managers, makes those that its owner has not handed in, and destroys just those.
#pragma once

#include "engine/ConsoleSpawner.h"
#include "engine/Managers.h"
#include "platform/mvc/Notifier.h"

namespace zorbel::engine {

class ApplicationVersionValidator;

class GameEngineProxy final : public platform::Proxy, public virtual foundation::ISleepWakeupDestroy {
public:
    static constexpr std::string_view NAME = "GameEngineProxy";

    GameEngineProxy() : Proxy(NAME) {}

    void construct(const Ref<platform::Object>& main, const Ref<platform::DisplayObjectContainer>& rootContainer,
                   bool sleeping, bool debugMode);
    void setManagers(const Managers& given);
    /// Makes the managers that are missing, and shows all of them to the facade.
    void prepManagers();
    void setGoBackCollID(std::string_view collectionID);
    void createAppVersionValidator();
    /// Replaces the console by a new one; outside debug mode does nothing.
    void spawnConsole();

    void sleep() override;
    void wakeup() override;
    void destroy() override;

    [[nodiscard]] Ref<platform::Object> main() const { return _main.lock(); }
    [[nodiscard]] Ref<platform::DisplayObjectContainer> rootContainer() const { return _rootContainer.lock(); }
    [[nodiscard]] const Managers& managers() const { return _managers; }
    [[nodiscard]] Ref<ApplicationVersionValidator> appVersionValidator() const { return _appVerValidator; }
    [[nodiscard]] bool isSleeping() const { return _isSleeping; }
    [[nodiscard]] bool debugMode() const { return _debugMode; }
    void setDebugMode(bool debugMode) { _debugMode = debugMode; }

private:
    enum Mask : unsigned {
        ASSET_MANAGER_MASK = 1,
        SOUND_MANAGER_MASK = 2,
        CONSOLE_MASK = 4,
        LEVEL_MANAGER_MASK = 8,
        LOCALIZATION_MANAGER_MASK = 16,
        FONT_MANAGER_MASK = 32,
        SOUND_ENQUEUER_MASK = 64,
    };

    template <class Manager>
    void adopt(Ref<Manager>& slot, const Ref<Manager>& given, Mask bit);
    template <class Manager, class... Args>
    void release(Ref<Manager>& slot, Mask bit, const Args&... args);
    void removeConsole(bool keep = true);
    void onConsoleEvent(ConsoleEvent& event);

    WeakRef<platform::Object> _main;
    WeakRef<platform::DisplayObjectContainer> _rootContainer;
    Managers _managers;
    Ref<IEngineCommands> _consoleCommands;
    Ref<ApplicationVersionValidator> _appVerValidator;
    bool _isSleeping = false;
    bool _isDestroyed = false;
    bool _debugMode = false;
    /// A bit for each manager that the owner has handed in.
    unsigned _managerMask = 0;
};

} // namespace zorbel::engine
