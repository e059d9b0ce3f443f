/*
 * Guards a level's passage through its set-up, run and teardown. The level manager enters through
 * the `vemo` functions, which check the state flags held by the level's proxy before they call the
 * level's own methods. The level answers with `levelInitialized` or `levelFailed`, and these turn
 * into notifications for as long as the set-up is open. The proxy exists from `onRegister` on, so
 * the state queries treat a missing one as "not in that state".
 */
#include "engine/view/AbstractLevelMediator.h"

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/audio/Sound.h"
#include "platform/display/MovieClip.h"
#include "sound/SoundManager.h"

namespace zorbel::engine {

using namespace platform;
using namespace foundation;
using assets::Asset;

namespace {

constexpr std::string_view MAIN_MOVIE = "mainMC";

/// None when the package is not registered, as a language package is not while there is no language.
std::vector<Ref<Asset>> soundAssetsOf(const assets::AssetManager& manager, std::string_view packageId, bool recursive) {
    const auto package = manager.getPackage(packageId);
    auto found = package ? package->getAllAssets(recursive) : std::vector<Ref<Asset>>();
    std::erase_if(found, [](const auto& asset) { return asset->type() != Asset::TYPE_SOUND; });
    return found;
}

} // namespace

// The managers are const members read from the engine facade here, so the facade must be able to
// supply them before a level is constructed.
AbstractLevelMediator::AbstractLevelMediator(std::string_view id, Ref<Sprite> view)
    : Mediator(id), _soundManager(GameEngineFacade::getInstance().soundManager()),
      _assetManager(GameEngineFacade::getInstance().assetManager()), _logger(LogFactory::getLogger(id)),
      _levelViewComponent(std::move(view)), _id(id) {}

void AbstractLevelMediator::onRegister() {
    _levelProxy = createProxy();
    // The paths are in place before the facade, and whoever looks the proxy up there, can see it.
    _levelProxy->setConfigFiles({getCfgPathSettings(), getCfgPathAssets(), getCfgPathLogic()});
    facade().registerProxy(_levelProxy);
}

Ref<AbstractLevelProxy> AbstractLevelMediator::createProxy() {
    return create<AbstractLevelProxy>(_id);
}

void AbstractLevelMediator::stopLoading() {
    // There is no proxy before `onRegister`, and teardown may call this at any time.
    if (_levelProxy) {
        _levelProxy->stopLoading();
    }
}

void AbstractLevelMediator::displayLevel(std::string_view levelName, std::string_view tranCollectionID, bool dontPush,
                                         Arguments initParams) {
    GameEngineFacade::getInstance().displayLevel(levelName, tranCollectionID, dontPush, std::move(initParams));
}

// The flags change before the notification goes out, because the level manager reads
// `getIsInitialized` while handling it. A second call finds the initializing flag cleared and
// sends nothing.
void AbstractLevelMediator::levelInitialized() {
    if (getIsInitializing()) {
        _levelProxy->setIsInitializing(false);
        _levelProxy->setIsInitialized(true);
        _logger->info("LEVEL[{}] INITIALIZED!", _id);
        sendNotification(GameEngineConsts::LEVEL_INITIALIZED, Dictionary{{"name", _id}});
    }
}

// Leaves the flags as they are: the receiver destroys the level, and `vemo::destroy` needs them to
// see that there is a set-up to undo.
void AbstractLevelMediator::levelFailed(std::string_view reason) {
    if (getIsInitializing()) {
        sendNotification(LEVEL_FAILED, reason);
    }
}

const Ref<MovieClip>& AbstractLevelMediator::mainMC() const {
    if (!_mainMC) {
        throw Error(fmt::format("The asset [{}] of level[{}] has not loaded", MAIN_MOVIE, _id));
    }
    return _mainMC;
}

void AbstractLevelMediator::loadPackageSounds(std::string_view packageId, bool recursive) {
    for (const auto& asset : soundAssetsOf(*_assetManager, packageId, recursive)) {
        // Assets that hold no sound object are passed over, and an id that is taken keeps its
        // present sound.
        if (const auto sound = asset->object<platform::Sound>();
            sound && !_soundManager->isSoundRegistered(asset->id())) {
            _soundManager->registerSound(asset->id(), sound);
        }
    }
}

void AbstractLevelMediator::unregisterPackageSounds(std::string_view packageId, bool recursive) {
    for (const auto& asset : soundAssetsOf(*_assetManager, packageId, recursive)) {
        if (_soundManager->isSoundRegistered(asset->id())) {
            _soundManager->unregisterSound(asset->id());
        }
    }
}

// A level with the id "3" gets "assets/xml/lvlConfig/l3/settings.xml" for its settings.
std::string AbstractLevelMediator::defaultCfgPath(std::string_view file) const {
    return fmt::format("assets/xml/lvlConfig/l{}/{}.xml", _id, file);
}

// The movie and its domain are fetched before the flag is set, so a throw there leaves the level
// not set up, and `vemo::destroy` then skips the level's own `destroy`.
void AbstractLevelMediator::vemo::init(AbstractLevelMediator& level, const Arguments& arguments) {
    if (!level.getIsLoaded()) {
        level._logger->warning("ATTEMPTED TO INITIALIZE LEVEL[{}], BUT IS WASN'T LOADED!", level._id);
        return;
    }
    level._logger->info("INITIALIZING LEVEL[{}]", level._id);
    level._mainMC = level._assetManager->getMC(MAIN_MOVIE, level._levelProxy->packageId());
    level._mainMCAppDom = level._assetManager->getAppDom(MAIN_MOVIE, level._levelProxy->packageId());
    // Must precede the level's `init`, which may call `levelInitialized` or `levelFailed` at once;
    // both are ignored without this flag. If `init` throws, the flag stays set, so that the
    // half-built level is still torn down.
    level._levelProxy->setIsInitializing(true);
    level.init(arguments);
}

void AbstractLevelMediator::vemo::start(AbstractLevelMediator& level) {
    if (!level.getIsInitialized()) {
        level._logger->warning("ATTEMPTED TO START LEVEL[{}], BUT IT WAS UNINITIALIZED!", level._id);
        return;
    }
    level._logger->info("STARTING LEVEL[{}]", level._id);
    level.start();
}

void AbstractLevelMediator::vemo::sleep(AbstractLevelMediator& level) {
    // Holds during the set-up as well as after it, so a level may be put to sleep before it has
    // ever been started.
    if (level.isSetUp()) {
        level._logger->info("CALLING SLEEP ON LEVEL[{}]", level._id);
        level.sleep();
    }
}

void AbstractLevelMediator::vemo::wakeup(AbstractLevelMediator& level) {
    if (level.isSetUp()) {
        level._logger->info("CALLING WAKEUP ON LEVEL[{}]", level._id);
        level.wakeup();
    }
}

void AbstractLevelMediator::vemo::destroy(AbstractLevelMediator& level) {
    // A level's destroy may ask for another level, and the new switch may want to destroy this one again.
    if (std::exchange(level._isDestroying, true)) {
        return;
    }
    MovieClipHelpers::removeFromParent(level._levelViewComponent);
    level._logger->info("CALLING DESTROY ON LEVEL[{}]", level._id);
    if (level.isSetUp()) {
        // Holds the proxy by a reference of its own, so the flags can be cleared whatever the
        // level's `destroy` does to the member.
        const auto proxy = level._levelProxy;
        guarded([&] { level.destroy(); });
        // Cleared after the level's own `destroy`, which can therefore still ask whether its
        // set-up was complete.
        proxy->setIsInitialized(false);
        proxy->setIsInitializing(false);
    }
    // From here on the steps apply to a level that was never set up too: one that is still loading
    // has its loading stopped.
    MovieClipHelpers::removeAllChildren(level._levelViewComponent);
    level._mainMC.reset();
    level._mainMCAppDom.reset();
    level.stopLoading();
    level._isDestroying = false;
}

void AbstractLevelMediator::vemo::clearSensitiveData(AbstractLevelMediator& level) {
    if (level._levelProxy) {
        facade().removeProxy(level._levelProxy->getProxyName());
        level._levelProxy->destroy();
    }
}

} // namespace zorbel::engine
