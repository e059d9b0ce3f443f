/*
 * Loads a level's package through the shared asset manager and reports with `LEVEL_LOADED`. `load`
 * first fetches the configuration files; `onCfgsComplete` then registers the packages they list
 * and starts a second load, which ends in `onLvlLoadComplete`. Both stages wait for the same
 * `COMPLETE` event, so each handler has to be removed before the next wait. The flags and
 * `_hasPackages` decide where a later `load` resumes.
 */
#include "engine/model/AbstractLevelProxy.h"

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "engine/view/AbstractLevelMediator.h"

#include <algorithm>

namespace zorbel::engine {

using namespace platform;
using namespace foundation;
using assets::AssetManager;
using assets::AssetPackage;

namespace {

constexpr std::chrono::minutes UNLOAD_DELAY{5};

bool isLocaleType(std::string_view type) {
    return type == AssetPackage::TYPE_LOCALE || type == AssetPackage::TYPE_SPECIFIC_LOCALE;
}

} // namespace

// The asset manager is taken from the facade once and the member is const, so the facade must have
// its managers before a level proxy is made.
AbstractLevelProxy::AbstractLevelProxy(std::string_view levelName)
    : Proxy("AbstractLevelProxy" + std::string(levelName)), _levelName(levelName),
      _assetManager(GameEngineFacade::getInstance().assetManager()), _logger(LogFactory::getLogger(getProxyName())) {}

void AbstractLevelProxy::load() {
    _logger->info("ATTEMPTED TO LOAD LEVEL[{}]", _levelName);
    // Cancels a pending unload first, so that a level in use again doesn't lose its assets.
    _unloadTimer.cancel();
    if (_isLoaded) {
        _logger->info("LEVEL[{}] IS ALREADY LOADED. WILL DISPATCH LEVEL LOADED", _levelName);
        sendNotification(GameEngineConsts::LEVEL_LOADED, Dictionary{{"name", _levelName}});
        return;
    }
    _logger->info("LEVEL[{}] IS NOT ALREADY LOADED! THE DEFAULT LOADING PROCEDURE WILL BEGIN", _levelName);
    _loadStart = now();
    _isLoading = true;
    // True after `unloadLocales`, which keeps this flag: the configuration stage is skipped and
    // just the language packages are registered again.
    if (_hasPackages) {
        parseAndRegisterLocales();
        loadLevelPackages();
        return;
    }
    // A package left from a first stage that was stopped is reused, not registered a second time.
    if (!_levelPackage) {
        _levelPackage = create<AssetPackage>(packageId());
        _assetManager->registerPackage(_levelPackage);
        for (const auto& [id, path] : {std::pair(GameEngineConsts::LEVEL_XML_LOGIC, _paths.logic),
                                       {GameEngineConsts::LEVEL_XML_SETTINGS, _paths.settings},
                                       {GameEngineConsts::LEVEL_XML_ASSET, _paths.assets}}) {
            if (!path.empty()) {
                _levelPackage->addChild(AssetManager::createAssetFromFilename(id, path));
            }
        }
    }
    loadPackage(&AbstractLevelProxy::onCfgsComplete);
}

void AbstractLevelProxy::unload() {
    stopListening();
    clearFlags();
    _hasPackages = false;
    // The member is null before the removal starts, so the next `load` builds a new package.
    if (const auto package = std::exchange(_levelPackage, nullptr)) {
        _assetManager->removePackage(package);
    }
}

void AbstractLevelProxy::unloadLocales() {
    // `_hasPackages` isn't among the flags cleared here, so the next `load` goes straight to the
    // second stage.
    clearFlags();
    if (!_levelPackage) {
        return;
    }
    for (const auto& package : _levelPackage->getSubPackages()) {
        if (isLocaleType(package->type())) {
            _assetManager->removePackage(package);
        }
    }
}

void AbstractLevelProxy::stopLoading() {
    // The queue is shared, so a level that isn't loading must not stop it for others.
    if (_isLoading) {
        stopListening();
        _assetManager->stop();
    }
}

void AbstractLevelProxy::onLevelDestroy() {
    // The callback is weak, so the timer doesn't keep the proxy alive. `_isLoaded` stays set: a
    // `load` after four minutes cancels the timer and reports at once, though the level has to be
    // initialized again.
    _unloadTimer = setTimeout(UNLOAD_DELAY, weakCallback(this, &AbstractLevelProxy::onUnloadTick));
    _isInitialized = _isInitializing = false;
}

void AbstractLevelProxy::destroy() {
    stopListening();
    _unloadTimer.cancel();
}

Xml AbstractLevelProxy::getXML(std::string_view assetId) const {
    return _assetManager->getXML(assetId, packageId());
}

void AbstractLevelProxy::parseAndRegisterLocales() {
    // One language package is enough to show that they are registered already, and a second
    // registration would duplicate them.
    if (std::ranges::any_of(_levelPackage->getSubPackages(), isLocaleType, &AssetPackage::type)) {
        return;
    }
    for (const auto& element : listedPackages()) {
        if (isLocaleType(element.attribute("type"))) {
            registerPackage(element);
        }
    }
}

void AbstractLevelProxy::onCfgsComplete() {
    registerLevelPackages();
    loadLevelPackages();
}

void AbstractLevelProxy::onLvlLoadComplete() {
    stopListening();
    _logger->info("LEVEL[{}] LOADED! Time : {} ms", _levelName, (now() - _loadStart).count());
    // The flags change before the notification, so a receiver that queries this proxy sees a
    // finished load.
    _isLoaded = true;
    _isLoading = false;
    sendNotification(GameEngineConsts::LEVEL_LOADED, Dictionary{{"name", _levelName}});
}

void AbstractLevelProxy::onUnloadTick() {
    _logger->debug("Unload timeout reached for levelID: [{}]", _levelName);
    // The unloading goes through the level's mediator, found under the level's name. If none is
    // registered, nothing happens.
    if (const auto level = facade().retrieveMediator<IAbstractLevelMediator>(_levelName)) {
        level->unload();
    }
}

void AbstractLevelProxy::registerLevelPackages() {
    // Without this, the `COMPLETE` of the second stage would run `onCfgsComplete` again.
    stopListening();
    for (const auto& element : listedPackages()) {
        registerPackage(element);
    }
    _hasPackages = true;
}

void AbstractLevelProxy::loadLevelPackages() {
    loadPackage(&AbstractLevelProxy::onLvlLoadComplete);
}

void AbstractLevelProxy::loadPackage(void (AbstractLevelProxy::*onComplete)()) {
    _assetManager->addPackageToQueue(_levelPackage);
    // The listener is added before `load`, so a load that completes inside that call is heard as
    // well.
    _assetManager->addEventListener(Event::COMPLETE, this, onComplete);
    _assetManager->load();
}

void AbstractLevelProxy::stopListening() {
    _assetManager->removeEventListener(Event::COMPLETE, this, &AbstractLevelProxy::onCfgsComplete);
    _assetManager->removeEventListener(Event::COMPLETE, this, &AbstractLevelProxy::onLvlLoadComplete);
}

// A faulty package counts like a missing file: the load still ends, and the level finds out what it lacks.
void AbstractLevelProxy::registerPackage(const Xml& element) {
    // Caught per element, so the packages listed after a faulty one are still registered.
    try {
        _assetManager->parseAndRegisterPackages(element, _levelPackage);
    } catch (const Error& error) {
        _logger->error("{}, line {}: {}", _paths.assets, element.line(), error.what());
    }
}

std::vector<Xml> AbstractLevelProxy::listedPackages() const {
    return AssetManager::parseAssetXML(getXML(GameEngineConsts::LEVEL_XML_ASSET));
}

void AbstractLevelProxy::clearFlags() {
    _isLoaded = _isLoading = _isInitialized = _isInitializing = false;
}

} // namespace zorbel::engine
