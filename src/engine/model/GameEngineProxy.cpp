/*
 * Decides which managers the engine makes and which it borrows, relays sleep and wakeup to the
 * asset and sound managers, and tears everything down. setManagers records each adopted manager as
 * a bit in _managerMask, prepManagers fills the slots still empty, and release reads the same mask
 * at the end. construct has to come first, because its debug flag decides whether a given console
 * is adopted, and its root container receives the layer of a new level manager.
 */
#include "engine/model/GameEngineProxy.h"

#include "assets/font/FontManager.h"
#include "assets/loaders/manager/AssetManager.h"
#include "assets/locale/LocalizationManager.h"
#include "engine/GameEngineFacade.h"
#include "engine/versioning/ApplicationVersionValidator.h"
#include "engine/view/BaseLevelManagerMediator.h"
#include "platform/core/Numbers.h"
#include "platform/device/Device.h"
#include "platform/display/Sprite.h"
#include "sound/SoundManager.h"
#include "sound/enqueuer/SoundEnqueuer.h"

namespace zorbel::engine {

using namespace platform;
using namespace foundation;

namespace {

template <class Manager, class... Args>
void makeIfMissing(Ref<Manager>& slot, const Args&... args) {
    if (!slot) {
        slot = create<Manager>(args...);
    }
}

/// Outlives the engine in debug mode, so that one can still read what its end has logged.
struct SurvivingConsole {
    Ref<IConsole> console;
};

} // namespace

// A null leaves slot and mask untouched, so the owner may fill in just some of the fields.
template <class Manager>
void GameEngineProxy::adopt(Ref<Manager>& slot, const Ref<Manager>& given, Mask bit) {
    if (given) {
        slot = given;
        _managerMask |= bit;
    }
}

// Empties the slot before destroying, so code that runs during destroy finds no manager there. A
// manager whose bit is set is dropped but not destroyed: with a mask of 5 (1 + 4) the asset
// manager and the console are spared, while the sound manager, bit 2, is destroyed.
template <class Manager, class... Args>
void GameEngineProxy::release(Ref<Manager>& slot, Mask bit, const Args&... args) {
    if (const auto manager = std::exchange(slot, nullptr); manager && (_managerMask & bit) == 0) {
        manager->destroy(args...);
    }
}

void GameEngineProxy::construct(const Ref<Object>& main, const Ref<DisplayObjectContainer>& rootContainer,
                                bool sleeping, bool debugMode) {
    // Both references are weak, so the engine does not keep its owner's objects alive, and main()
    // and rootContainer() return null once those are gone.
    _main = main;
    _rootContainer = rootContainer;
    _isSleeping = sleeping;
    _debugMode = debugMode;
}

void GameEngineProxy::setManagers(const Managers& given) {
    adopt(_managers.assetManager, given.assetManager, ASSET_MANAGER_MASK);
    // A sound manager is taken only together with its locker, since sleep, wakeup and destroy must
    // pass that locker back to it. If either is missing, prepManagers makes a matching pair.
    if (given.soundManager && given.soundLocker) {
        adopt(_managers.soundManager, given.soundManager, SOUND_MANAGER_MASK);
        _managers.soundLocker = given.soundLocker;
    }
    if (_debugMode) {
        adopt(_managers.console, given.console, CONSOLE_MASK);
    }
    // A given level manager is registered here because prepManagers registers only one that it has
    // made itself.
    if (given.levelManager) {
        facade().registerMediator(given.levelManager);
    }
    adopt(_managers.levelManager, given.levelManager, LEVEL_MANAGER_MASK);
    adopt(_managers.localizationManager, given.localizationManager, LOCALIZATION_MANAGER_MASK);
    adopt(_managers.fontManager, given.fontManager, FONT_MANAGER_MASK);
    adopt(_managers.soundEnqueuer, given.soundEnqueuer, SOUND_ENQUEUER_MASK);
}

void GameEngineProxy::prepManagers() {
    makeIfMissing(_managers.assetManager);
    if (!_managers.soundManager) {
        _managers.soundLocker = sound::makeLocker();
        _managers.soundManager = create<sound::SoundManager>(_managers.soundLocker);
    }
    // Needs the asset manager slot filled above, as a new level manager is built with it.
    if (!_managers.levelManager) {
        const auto layer = create<Sprite>();
        rootContainer()->addChild(layer);
        _managers.levelManager = create<BaseLevelManagerMediator>(layer, _managers.assetManager);
        facade().registerMediator(_managers.levelManager);
    }
    if (!_managers.console) {
        spawnConsole();
    }
    makeIfMissing(_managers.localizationManager);
    makeIfMissing(_managers.fontManager);
    makeIfMissing(_managers.soundEnqueuer, _managers.soundManager);
    // spawnConsole may have made this call already, but at a point where the managers created
    // after it could still be missing.
    GameEngineFacade::getInstance().internalSetManagers();
}

void GameEngineProxy::setGoBackCollID(std::string_view collectionID) {
    if (_consoleCommands) {
        _consoleCommands->setGoBackCollID(collectionID);
    }
}

void GameEngineProxy::createAppVersionValidator() {
    const Xml settings =
        _managers.assetManager->getXML(GameEngineConsts::GLOBAL_XML_SETTINGS, GameEngineConsts::GLOBAL_PACKAGE_NAME);
    if (!settings) {
        LogFactory::getLogger(NAME)->fatal("Could not validate version!");
    }
    // Without a version element the validator is still created, under the project name
    // "UNDEFINED", and validateCookie is skipped. With major="2", minor="5" and build="13" it gets
    // Version{2, 5, 13}.
    const Xml version = settings.child("version");
    const auto number = [&](std::string_view name) { return toUint(toNumber(version.attribute(name))); };
    const auto validator =
        create<ApplicationVersionValidator>(version ? version.attribute("project") : "UNDEFINED",
                                            Version{number("major"), number("minor"), number("build")});
    // Stored before the facade and the listeners of APP_VER_CREATED are told, so that they can
    // already fetch it from this proxy.
    _appVerValidator = validator;
    GameEngineFacade::getInstance().setMembersOnInit();
    sendNotification(GameEngineConsts::APP_VER_CREATED);
    if (version) {
        validator->validateCookie();
    }
}

void GameEngineProxy::spawnConsole() {
    auto* const spawner = Runtime::current().find<ConsoleSpawner>();
    if (!_debugMode || !spawner) {
        return;
    }
    // With keep left at true, debug mode would hold on to the old console instead of clearing the
    // slot for the new one.
    removeConsole(/*keep=*/false);
    auto spawned = spawner->spawn(rootContainer());
    _managers.console = std::move(spawned.console);
    _consoleCommands = std::move(spawned.commands);
    // The owner of the engine hears each event first.
    _managers.console->addEventListener(ConsoleEvent::CONSOLE_EVENT, this, &GameEngineProxy::onConsoleEvent,
                                        {.priority = -1});
    GameEngineFacade::getInstance().internalSetManagers();
}

void GameEngineProxy::removeConsole(bool keep) {
    if (const auto commands = std::exchange(_consoleCommands, nullptr)) {
        commands->destroy();
    }
    if (!_managers.console) {
        return;
    }
    if (keep && _debugMode) {
        // The console stays in its slot with its listener attached, so it can still send events
        // after the engine has ended.
        instance<SurvivingConsole>().console = _managers.console;
    } else {
        _managers.console->removeEventListeners(this);
        release(_managers.console, CONSOLE_MASK);
    }
}

void GameEngineProxy::onConsoleEvent(ConsoleEvent& event) {
    const std::string& action = event.getAction();
    if (action == ConsoleEvent::SLEEP) {
        sleep();
    } else if (action == ConsoleEvent::WAKEUP) {
        wakeup();
    } else if (action == ConsoleEvent::DESTROY && !_isDestroyed) {
        // The _isDestroyed test above keeps a surviving console from starting a second teardown;
        // its DESTROY then only collects garbage.
        GameEngineFacade::getInstance().destroy();
    }
    if (action == ConsoleEvent::DESTROY || action == ConsoleEvent::GC) {
        Device::collectGarbage();
    }
}

void GameEngineProxy::sleep() {
    // A repeated call stops here and sends no second notification. An engine constructed asleep
    // likewise ignores sleep() until a wakeup().
    if (std::exchange(_isSleeping, true)) {
        return;
    }
    if (const auto assets = _managers.assetManager) {
        assets->sleep();
    }
    if (const auto sounds = _managers.soundManager) {
        sounds->sleep(_managers.soundLocker);
    }
    // Sent last, so listeners find the asset and sound managers already asleep.
    sendNotification(GameEngineConsts::SW_COMMAND, Dictionary(), GameEngineConsts::SLEEP);
}

void GameEngineProxy::wakeup() {
    if (!std::exchange(_isSleeping, false)) {
        return;
    }
    if (const auto assets = _managers.assetManager) {
        assets->wakeup();
    }
    if (const auto sounds = _managers.soundManager) {
        sounds->wakeup(_managers.soundLocker);
    }
    sendNotification(GameEngineConsts::SW_COMMAND, Dictionary(), GameEngineConsts::WAKEUP);
}

void GameEngineProxy::destroy() {
    if (std::exchange(_isDestroyed, true)) {
        return;
    }
    if (const auto validator = std::exchange(_appVerValidator, nullptr)) {
        validator->destroy();
    }
    // Unregisters an adopted level manager as well, undoing what setManagers did, though release
    // then leaves the object itself alive.
    if (_managers.levelManager) {
        facade().removeMediator(_managers.levelManager->getMediatorName());
    }
    release(_managers.levelManager, LEVEL_MANAGER_MASK);
    // The enqueuer goes before the sound manager it was built on, and the asset manager goes after
    // the level manager that uses it. The locker is reset at the very end because the sound
    // manager's destroy takes it.
    release(_managers.soundEnqueuer, SOUND_ENQUEUER_MASK);
    release(_managers.soundManager, SOUND_MANAGER_MASK, _managers.soundLocker);
    removeConsole();
    release(_managers.localizationManager, LOCALIZATION_MANAGER_MASK);
    release(_managers.fontManager, FONT_MANAGER_MASK);
    release(_managers.assetManager, ASSET_MANAGER_MASK);
    _main.reset();
    _rootContainer.reset();
    _managers.soundLocker.reset();
}

} // namespace zorbel::engine
