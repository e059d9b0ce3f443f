// The application object: it builds the engine, fits the picture to the screen, and sleeps and wakes with the device.
#pragma once

#include "engine/Document.h"
#include "engine/Managers.h"
#include "engine/host/IGame.h"
#include "platform/display/Sprite.h"

#include <array>
#include <map>

namespace zorbel::platform {
class KeyboardEvent;
} // namespace zorbel::platform

namespace zorbel::engine {
class ConsoleEvent;
class GameEngineFacade;
class OxelPreloader;
} // namespace zorbel::engine

namespace zorbel::console {
class PlaySoundCommand;
} // namespace zorbel::console

namespace zorbel::ui {
class PopupManager;
} // namespace zorbel::ui

namespace zorbel::app {

/// Put it on the stage. When no host says that it is there, it runs its own `init` and `start`.
/// It passes on the engine's `START_UP_FAILED`.
class TLZorbel : public platform::Sprite, public engine::IGame, public engine::Document {
public:
    static constexpr std::string_view GAME_NAME_RO = "Zorbel";
    /// By level number.
    static constexpr std::array<std::string_view, 4> AWARDS{"", "grp.pello.award_ZB_1", "grp.pello.award_ZB_2",
                                                            "grp.pello.award_ZB_3"};

    using Reply = std::function<void(const platform::Arguments&)>;

    /// In debug mode the engine has its console. Throws an `Error` when the clips built into the app are missing.
    explicit TLZorbel(bool debugMode = false) : _debugMode(debugMode) {}

    void init(platform::Stage& stage, std::string_view basePath) override;
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;
    void exitApplication();

    /// Notes an asynchronous call, which the host answers through `aSyncResponse`.
    void waitOnTime(std::uint32_t callId, Reply success, Reply failure, platform::Arguments params = {});
    bool aSyncResponse(std::uint32_t callId, const platform::Value& result) override;

protected:
    void onCreate() override;

    virtual void onStageResize();
    virtual void createPopupManager();
    virtual void initPopupManager();
    virtual void registerPopups();

private:
    struct PendingCall {
        Reply success;
        Reply failure;
        platform::Arguments params;
    };

    void onStageArrival();
    void createManagers();
    void configureAssets(std::string_view basePath);
    void listenToDevice();
    void applyEdition();
    void onGameReady();
    void onStartUpFailed(platform::ErrorEvent& event);
    void removePreloader();
    void onKeyDown(platform::KeyboardEvent& event);
    void onDeactivate();
    void onActivate();
    void connectConsole();
    void onConsoleEvent(engine::ConsoleEvent& event);

    bool _debugMode;
    Ref<engine::GameEngineFacade> _gameEngine;
    /// The asset, sound and level managers: the engine uses them, but they are ours.
    engine::Managers _managers;
    std::map<std::uint32_t, PendingCall> _callsDictionary;
    Ref<engine::OxelPreloader> _preloader;
    Ref<ui::PopupManager> _popupManager;
    Ref<console::PlaySoundCommand> _playSoundCommand;
};

} // namespace zorbel::app
