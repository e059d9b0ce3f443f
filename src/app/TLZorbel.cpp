/*
 * Builds the game around the engine and takes it from its arrival on the stage to its end.
 * Standing alone, it initialises itself on arrival and starts when the engine reports ready;
 * inside a host, it sends messages and the host must call `init` and then `start`. `init` creates
 * the managers and wires them to the engine, and `start` adds the popups. `destroy` empties the
 * fields before it tears their objects down, so several methods check whether the engine is still
 * there.
 */
#include "app/TLZorbel.h"

#include "analytics/extensions/Extensions.h"
#include "analytics/statistics/GameDataHelper.h"
#include "analytics/tracking/TrackedLevelManager.h"
#include "analytics/tracking/TrackingConsts.h"
#include "app/Classes.h"
#include "app/Screen.h"
#include "assets/loaders/manager/AssetManager.h"
#include "console/Console.h"
#include "console/commands/EngineCommands.h"
#include "engine/GameEngineFacade.h"
#include "engine/host/GameEvent.h"
#include "engine/preloader/OxelPreloader.h"
#include "foundation/logging/targets/LogTarget.h"
#include "foundation/settings/Settings.h"
#include "game/core/GameHelper.h"
#include "game/core/LogicConsts.h"
#include "game/intro/IntroLevelMediator.h"
#include "platform/device/Device.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "shell/PelloraIntroLevel.h"
#include "shell/commands/InitPushNotification.h"
#include "sound/SoundManager.h"
#include "ui/back/BackButton.h"
#include "ui/popups/DownloadPopup.h"
#include "ui/popups/LoadingPopup.h"
#include "ui/popups/ParentalPopup.h"
#include "ui/popups/PopupManager.h"

namespace zorbel::app {

using namespace platform;
using namespace foundation;
using namespace engine;
using analytics::GameDataHelper;
using game::GameHelper;
using game::IntroLevelMediator;
using shell::PelloraIntroLevel;
namespace LogicConsts = game::LogicConsts;

namespace {

constexpr int SOUND_CHANNELS = 5;
constexpr double POPUP_SHADE_ALPHA = 0.85;

/// Chooses the app's id in the store, and whether the app registers for push notifications.
constexpr std::string_view EDITION = "ro";

} // namespace

void TLZorbel::onCreate() {
    facts().mobile = Device::getInstance().capabilities().playerType == "Desktop";
    // The clips and classes are in place before the game reaches the stage, since the levels and
    // the preloader come after that.
    loadLibrary();
    registerClasses();
    GameHelper::getInstance().setEventDispatcher(refTo(this));
    addEventListener(Event::ADDED_TO_STAGE, this, &TLZorbel::onStageArrival);
}

void TLZorbel::onStageArrival() {
    // Setting up happens on the first arrival only; without this, a return to the stage would run
    // it again.
    removeEventListener(Event::ADDED_TO_STAGE, this, &TLZorbel::onStageArrival);
    Stage& screen = Stage::getInstance();
    if (mobile()) {
        enterImmersiveMode();
        screen.addEventListener(Event::RESIZE, this, &TLZorbel::onStageResize);
        // The resize event tells only of later changes, so the first size is applied by hand.
        // There is no engine yet, so this sets just the scale; `init` calls it again once there is
        // a level layer to fit.
        onStageResize();
    }
    // An answer that is not truthy means there is no host. The result is stored before `init`,
    // because `configureAssets` and `onGameReady` read it.
    const bool isStandalone = !askHost(*this, GlobalEventConsts::ACTION_GET_IS_IN_APPLICATION).isTruthy();
    GameHelper::getInstance().setIsStandalone(isStandalone);
    if (isStandalone) {
        init(screen, "");
    }
    askHost(*this, GlobalEventConsts::ACTION_GAME_RECEIVED_STAGE);
    _preloader = create<OxelPreloader>(*this);
}

void TLZorbel::init(Stage& /*stage*/, std::string_view basePath) {
    // The engine field marks a running game. `destroy` empties it, after which `init` is accepted
    // again.
    if (_gameEngine) {
        LogFactory::getLogger(GAME_NAME_RO)->warning("init() is ignored: the game is running already");
        return;
    }
    // Log targets that were added beforehand are kept, and tracing is only the fallback.
    if (LogFactory::getTargets().empty()) {
        LogFactory::addTarget(create<TraceLogTarget>());
    }
    _gameEngine = refTo(&GameEngineFacade::getInstance());
    _gameEngine->construct(refTo(this));
    createManagers();
    _gameEngine->setManagers(_managers);
    // Listening comes before the engine's `init`, so that neither readiness nor a failure can go
    // by unheard.
    _gameEngine->addEventListener(GameEngineConsts::GAME_READY, this, &TLZorbel::onGameReady);
    _gameEngine->addEventListener(GameEngineFacade::START_UP_FAILED, this, &TLZorbel::onStartUpFailed);
    _gameEngine->setDebugMode(_debugMode);
    configureAssets(basePath);
    if (mobile()) {
        // The level manager exists now, so this call also fits its layer to the stage.
        onStageResize();
        listenToDevice();
    }
    _gameEngine->init({.assets = "global/xml/assets.xml", .logic = "global/xml/logic.xml"});

    auto& tracker = analytics::GameTracker::getInstance();
    tracker.setNativeTracker(create<analytics::Track>());
    tracker.initAppMonitor();
    connectConsole();
    GameDataHelper::getInstance().init(GAME_NAME_RO, {AWARDS.begin(), AWARDS.end()}, /*ios=*/false, /*android=*/true);
    applyEdition();
    GameHelper::initSO();
}

void TLZorbel::createManagers() {
    _managers.assetManager = create<assets::AssetManager>();

    const auto levelLayer = create<Sprite>();
    // The level layer is added here and the popup layer only in `start`, which puts popups above
    // the levels.
    addChild(levelLayer);
    const auto levelManager = create<analytics::TrackedLevelManager>(levelLayer, _managers.assetManager);
    facts().ios = Device::getInstance().capabilities().isApple();
    levelManager->getProxy()->setPlatform(ios() ? analytics::TrackingConsts::PLATFORM_IOS
                                                : analytics::TrackingConsts::PLATFORM_ANDROID);
    _managers.levelManager = levelManager;

    // The locker is kept with the managers because `destroy` has to hand the same one back to the
    // sound manager.
    _managers.soundLocker = sound::makeLocker();
    _managers.soundManager = create<sound::SoundManager>(_managers.soundLocker, SOUND_CHANNELS);
}

// The base path is put in front without a separator, so it must be empty or end with a slash: ""
// gives "assets/" and "game/" gives "game/assets/".
void TLZorbel::configureAssets(std::string_view basePath) {
    const auto assets = _managers.assetManager;
    assets->setBasePath(std::string(basePath) + "assets/");
    assets->setGenericRelPath("generic/");
    assets->setLocaleRelPath("locale/");
    const bool isHosted = !GameHelper::getInstance().getIsStandalone();
    // Standing alone, the locale is left empty, and `TrackedLevelManagerProxy` then picks its
    // account by its own first language.
    assets->setLocale(isHosted ? askHost(*this, GlobalEventConsts::ACTION_GET_LANGAUGE).toText() : "");
}

// Called from `init` and again on each activation. `onDeactivate` undoes the key listener and the
// idle mode but leaves the other two listeners, without which the game would not hear that it is
// active again.
void TLZorbel::listenToDevice() {
    auto& device = Device::getInstance();
    device.addEventListener(KeyboardEvent::KEY_DOWN, this, &TLZorbel::onKeyDown);
    device.setSystemIdleMode(SystemIdleMode::KeepAwake);
    device.addEventListener(Event::DEACTIVATE, this, &TLZorbel::onDeactivate);
    device.addEventListener(Event::ACTIVATE, this, &TLZorbel::onActivate);
}

void TLZorbel::applyEdition() {
    const auto& storeIds = Settings::current().storeIds;
    const auto storeId = storeIds.find(EDITION);
    const auto& edition =
        PelloraIntroLevel::edition() = {.firstLevelId = std::string(LogicConsts::INTRO_LEVEL),
                                        .transitionCollectionId = "first",
                                        .appleId = storeId != storeIds.end() ? storeId->second : "",
                                        .platform = std::string(analytics::TrackingConsts::PLATFORM_ANDROID)};
    IntroLevelMediator::shell() = {.levelId = std::string(PelloraIntroLevel::LEVEL_NAME),
                                   .transitionCollectionId = edition.transitionCollectionId};
    // Decided at compile time: in another edition the notification has no command registered here.
    if constexpr (EDITION == "ro") {
        _gameEngine->registerCommand<shell::InitPushNotification>(PelloraIntroLevel::NOTIF_INIT_PUSH);
    }
}

// Standing alone, the game starts at once. A host is only told, and has to call `start` itself.
// The preloader goes last, after the start or the message.
void TLZorbel::onGameReady() {
    _gameEngine->removeEventListener(GameEngineConsts::GAME_READY, this, &TLZorbel::onGameReady);
    if (GameHelper::getInstance().getIsStandalone()) {
        start();
    } else {
        askHost(*this, GameEvent::GAME_INITIALIZED);
    }
    removePreloader();
}

void TLZorbel::onStartUpFailed(ErrorEvent& event) {
    // The game does not recover by itself; the error goes on to whoever listens to it.
    dispatchEvent(event);
}

void TLZorbel::removePreloader() {
    // The field is emptied before the preloader is destroyed, so a repeated call finds nothing to
    // do.
    if (const auto preloader = std::exchange(_preloader, nullptr)) {
        preloader->destroy();
    }
}

void TLZorbel::start() {
    // The local reference keeps the engine alive through the call, even if `destroy` empties the
    // field meanwhile.
    const auto engine = _gameEngine;
    if (!engine || !engine->levelManager()->isWaitingForStart()) {
        LogFactory::getLogger(GAME_NAME_RO)->warning("start() is ignored: it must be called once, after game ready");
        return;
    }
    // The popups are registered before the engine starts, so the first level can already ask for
    // them.
    createPopupManager();
    engine->start();
}

void TLZorbel::createPopupManager() {
    _popupManager = refTo(&ui::PopupManager::getInstance());
    initPopupManager();
}

void TLZorbel::initPopupManager() {
    const auto popupLayer = create<Sprite>();
    addChild(popupLayer);
    _popupManager->init(popupLayer);
    // The popup logic is read from the global package, so this can run only after the engine has
    // loaded it. `start` sees to that by checking that the engine is waiting.
    _popupManager->addPuLogic(
        LogicConsts::POPUP_LOGIC_XML_ASSET_NAME,
        _managers.assetManager->getXML(LogicConsts::POPUP_LOGIC_XML_ASSET_NAME, GameEngineConsts::GLOBAL_PACKAGE_NAME));
    _popupManager->modifyTranslucidLayerColour(0x000000);
    _popupManager->modifyTranslucidLayerAlpha(POPUP_SHADE_ALPHA);
    _popupManager->setCloseAll(false);
    _gameEngine->registerMediator(_popupManager);
    registerPopups();
}

// Popups are opened by these names, and `onDeactivate` recognises the loading popup by the same
// one.
void TLZorbel::registerPopups() {
    _popupManager->addKnownPopup(LogicConsts::POPUP_PARENTAL, ui::popupClass<ui::ParentalPopup>());
    _popupManager->addKnownPopup(ui::DownloadPopup::NAME, ui::popupClass<ui::DownloadPopup>());
    _popupManager->addKnownPopup(ui::LoadingPopup::NAME, ui::popupClass<ui::LoadingPopup>());
}

void TLZorbel::onStageResize() {
    const Stage& screen = Stage::getInstance();
    if (const auto levelManager = _gameEngine ? _gameEngine->levelManager() : nullptr) {
        levelManager->getViewComponent()->setMatrix(fitDesign(screen.stageWidth(), screen.stageHeight()));
    }
    // The factor 1.0 keeps the division in floating point. A stage half as high as the design
    // gives 0.5.
    facts().appScale = 1.0 * screen.stageHeight() / LogicConsts::HEIGHT;
    if (_preloader) {
        _preloader->update();
    }
}

// Home ends the app. Back becomes a notification for the game, also while there is no current
// level; on the Pellora level, or without an engine, the system's own handling is left to run.
void TLZorbel::onKeyDown(KeyboardEvent& event) {
    if (event.keyCode() == Keyboard::HOME) {
        exitApplication();
    } else if (event.keyCode() == Keyboard::BACK && _gameEngine) {
        const auto level = _gameEngine->levelManagerProxy()->currentLevelMediator();
        if (!level || level->getID() != PelloraIntroLevel::LEVEL_NAME) {
            event.preventDefault();
            event.stopImmediatePropagation();
            _gameEngine->sendNotification(ui::BackButton::BACK);
        }
    }
}

void TLZorbel::onDeactivate() {
    LogFactory::getLogger("MAAAAIN")->debug("deactivate");
    for (const auto& popup : ui::PopupManager::getInstance().getOpenedPopups()) {
        if (popup->getId() == ui::LoadingPopup::NAME) {
            popup->close();
        }
    }
    Device::getInstance().removeEventListener(KeyboardEvent::KEY_DOWN, this, &TLZorbel::onKeyDown);
    Device::getInstance().setSystemIdleMode(SystemIdleMode::Normal);
    sleep();
}

void TLZorbel::onActivate() {
    wakeup();
    // Without an engine, before `init` or after `destroy`, the device gets no new listeners.
    if (_gameEngine) {
        listenToDevice();
    }
}

void TLZorbel::connectConsole() {
    // The cast gives null if the engine's console is of another kind, and the game then runs
    // without console commands.
    if (const auto debugConsole = refCast<console::Console>(_gameEngine->console())) {
        _playSoundCommand = create<console::PlaySoundCommand>();
        debugConsole->registerCommand(_playSoundCommand);
        debugConsole->addEventListener(ConsoleEvent::CONSOLE_EVENT, this, &TLZorbel::onConsoleEvent);
    }
}

void TLZorbel::onConsoleEvent(ConsoleEvent& event) {
    if (event.getAction() == ConsoleEvent::SLEEP) {
        sleep();
    } else if (event.getAction() == ConsoleEvent::WAKEUP) {
        wakeup();
    } else if (event.getAction() == ConsoleEvent::DESTROY) {
        // `destroy` holds its own reference to the game, so it can run from inside this event.
        destroy();
    }
}

// The engine holds its transitions while it sleeps, so the game cannot become ready unheard.
void TLZorbel::sleep() {
    if (const auto engine = _gameEngine) {
        engine->sleep();
    }
    GameDataHelper::getInstance().sleep();
}

void TLZorbel::wakeup() {
    if (const auto engine = _gameEngine) {
        engine->wakeup();
    }
    // The statistics helper sleeps and wakes even when there is no engine.
    GameDataHelper::getInstance().wakeup();
    // Immersive mode is asked for again on each wakeup, as the system may have brought its bars
    // back in the meantime.
    if (enterImmersiveMode()) {
        LogFactory::getLogger("android full screen")->info("immersive mode");
    }
}

void TLZorbel::destroy() {
    // Removing listeners and children can drop the last outside reference, so the game holds
    // itself until the end of the method.
    const auto pinned = refTo(this);
    // Listeners go first, so that no event reaches a game that is half taken down.
    removeEventListeners(this);
    Stage::getInstance().removeEventListeners(this);
    Device::getInstance().removeEventListeners(this);
    _callsDictionary.clear();
    _playSoundCommand = nullptr; // the console outlives the game, but holds its commands weakly
    removePreloader();

    // Emptying the field first makes a second `destroy` stop at the check below, and stops resize
    // and key handling from using a dying engine.
    const auto engine = std::exchange(_gameEngine, nullptr);
    if (!engine) {
        return;
    }
    // Popups and levels go first: they would otherwise play on, with no engine under them.
    const auto managers = std::exchange(_managers, {});
    engine->removeEventListeners(this);
    if (const auto popups = std::exchange(_popupManager, nullptr)) {
        popups->destroy();
    }
    managers.levelManager->destroy();
    engine->destroy();
    // Sound and assets outlast the popups, the levels and the engine, which may still use them
    // while they shut down.
    managers.soundManager->destroy(managers.soundLocker);
    managers.assetManager->destroy();
    GameDataHelper::getInstance().destroy();
    Device::getInstance().setSystemIdleMode(SystemIdleMode::Normal);
}

void TLZorbel::exitApplication() {
    // The teardown comes before the exit, which may not return.
    destroy();
    Device::getInstance().exit();
}

void TLZorbel::waitOnTime(std::uint32_t callId, Reply success, Reply failure, Arguments params) {
    // A second call with the same id replaces the waiting one, whose replies are then never run.
    _callsDictionary[callId] = {std::move(success), std::move(failure), std::move(params)};
}

// With a call waiting under id 7, a falsy result runs its failure reply and returns false. An
// unknown id runs nothing and returns true. The record stays after the answer, until it is
// replaced or `destroy` clears them all.
bool TLZorbel::aSyncResponse(std::uint32_t callId, const Value& result) {
    const auto found = _callsDictionary.find(callId);
    if (found == _callsDictionary.end()) {
        return true;
    }
    const PendingCall call = found->second; // a copy: the reply may replace the record
    // An empty reply is skipped, and the return value still follows the result.
    if (const Reply& reply = result.isTruthy() ? call.success : call.failure) {
        reply(call.params);
    }
    return result.isTruthy();
}

} // namespace zorbel::app
