/*
 * Turns calls on the engine into notifications or into direct calls on its proxy. The start-up
 * steps and `displayLevel` box their arguments as one body and send it, and the commands
 * registered in `onCreate` take the start-up bodies from there. Once `construct` has stored the
 * proxy, `sleep`, `wakeup`, `destroy` and the debug switch go straight to it. The managers, the
 * main object and the version validator are copies of what the proxy holds, refreshed by
 * `internalSetManagers` and `setMembersOnInit`.
 */
#include "engine/GameEngineFacade.h"

#include "engine/controller/Commands.h"
#include "engine/model/GameEngineProxy.h"
#include "engine/model/LevelManagerProxy.h"
#include "engine/view/BaseLevelManagerMediator.h"

namespace zorbel::engine {

using namespace platform;
using namespace foundation;

namespace {

struct FacadeSlot {
    Ref<GameEngineFacade> current;
    /// Whoever destroyed the last one may still be inside a call to it.
    Ref<GameEngineFacade> previous;
};

} // namespace

GameEngineFacade& GameEngineFacade::getInstance() {
    auto& slot = instance<FacadeSlot>();
    if (!slot.current || slot.current->_isDestroyed) {
        // The destroyed facade moves to `previous` and stays alive there until the next
        // replacement, which releases it. On first use `current` is null, so `previous` stays null
        // too.
        slot.previous = std::exchange(slot.current, create<GameEngineFacade>(SingletonKey<GameEngineFacade>()));
    }
    return *slot.current;
}

void GameEngineFacade::onCreate() {
    Facade::onCreate();
    registerCommand<GameEngineConstructCommand>(GameEngineConsts::GAME_ENGINE_CONSTRUCT);
    registerCommand<SetManagersCommand>(GameEngineConsts::GAME_ENGINE_SET_MANAGERS);
    registerCommand<GameEngineInitCommand>(GameEngineConsts::GAME_ENGINE_INIT);
    registerCommand<GameEngineCreateAppVersionValidator>(GameEngineConsts::CONFIG_XMLS_LOADED);
    registerCommand<GameEngineSpawnConsoleCommand>(GameEngineConsts::GAME_ENGINE_SPAWN_CONSOLE);
}

void GameEngineFacade::construct(Ref<Object> main, Ref<DisplayObjectContainer> root) {
    sendNotification(GameEngineConsts::GAME_ENGINE_CONSTRUCT,
                     Value::box(ConstructRequest{std::move(main), std::move(root)}));
    // The construct command registers the proxy while the notification is being sent, so this
    // lookup has to come after it.
    _gameProxy = retrieveProxy<GameEngineProxy>(GameEngineProxy::NAME);
}

void GameEngineFacade::setManagers(Managers managers) {
    sendNotification(GameEngineConsts::GAME_ENGINE_SET_MANAGERS, Value::box(std::move(managers)));
}

void GameEngineFacade::init(ConfigPaths paths) {
    sendNotification(GameEngineConsts::GAME_ENGINE_INIT, Value::box(std::move(paths)));
}

void GameEngineFacade::start() {
    if (const auto manager = levelManager()) {
        manager->start();
    } else {
        LogFactory::getLogger(NAME)->warning("The engine cannot start before its init");
    }
}

void GameEngineFacade::displayLevel(std::string_view levelName, std::string_view tranCollectionID, bool dontPush,
                                    Arguments initParams) {
    sendNotification(GameEngineConsts::DISPLAY_LEVEL,
                     Value::box(DisplayRequest{std::string(levelName), std::string(tranCollectionID), dontPush,
                                               std::move(initParams)}));
}

void GameEngineFacade::sleep() {
    // The local reference keeps the proxy alive even if the call leads to `destroy`, which clears
    // the member.
    if (const auto proxy = _gameProxy) {
        proxy->sleep();
    }
}

void GameEngineFacade::wakeup() {
    if (const auto proxy = _gameProxy) {
        proxy->wakeup();
    }
}

void GameEngineFacade::destroy() {
    // Holds the facade until the end of this method, in case the teardown drops the last other
    // reference to it.
    const auto pinned = refTo(this);
    // The member is emptied before the proxy is destroyed, so a nested `destroy` finds null and
    // doesn't destroy the proxy twice.
    if (const auto proxy = std::exchange(_gameProxy, nullptr)) {
        proxy->destroy();
    }
    removeAll();
    _main.reset();
    _rootContainer.reset();
    _managers = {};
    _appVersionValidator.reset();
    // From here on `getInstance` makes a new facade instead of returning this one.
    _isDestroyed = true;
}

void GameEngineFacade::internalSetManagers() {
    if (_gameProxy) {
        _main = _gameProxy->main();
        _rootContainer = _gameProxy->rootContainer();
        _managers = _gameProxy->managers();
    }
}

void GameEngineFacade::setMembersOnInit() {
    _appVersionValidator = _gameProxy ? _gameProxy->appVersionValidator() : nullptr;
}

void GameEngineFacade::failStartUp(const std::string& reason) {
    LogFactory::getLogger(NAME)->fatal(reason);
    dispatchEvent(ErrorEvent(START_UP_FAILED, reason));
}

Ref<LevelManagerProxy> GameEngineFacade::levelManagerProxy() const {
    return retrieveProxy<LevelManagerProxy>(LevelManagerProxy::NAME);
}

bool GameEngineFacade::isSleeping() const {
    // Without a proxy, before `construct` or after `destroy`, the engine counts as awake.
    return _gameProxy && _gameProxy->isSleeping();
}

bool GameEngineFacade::debugMode() const {
    return _gameProxy && _gameProxy->debugMode();
}

void GameEngineFacade::setDebugMode(bool debugMode) {
    if (_gameProxy) {
        _gameProxy->setDebugMode(debugMode);
    }
}

} // namespace zorbel::engine
