/*
 * Runs the start-up from the global files and moves levels through a switch. init loads the
 * settings, asset and logic files as one package; continueInit builds levels and transitions from
 * the logic file; tryFinishInit then loads the same package again if the asset file is there, and
 * finishInit displays the first level. In a switch a level passes from the new slot to the current
 * one and later to the old one, and removeCurrentLevel writes the history that goBack reads.
 */
#include "engine/model/LevelManagerProxy.h"

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "engine/model/ClassRegistry.h"
#include "engine/model/GameEngineProxy.h"
#include "engine/transition/TransitionProxy.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/ApplicationDomain.h"
#include "platform/storage/File.h"

namespace zorbel::engine {

using namespace platform;
using namespace foundation;
using assets::AssetManager;

namespace {

/// Play goes round for ever, mostly without going back.
constexpr std::size_t MAX_HISTORY = 64;

/// The language packs are unpacked here. They can be fetched again, so backups leave them out.
void prepareStorage(const Logger& logger) {
    // An IOError is only logged, so start-up goes on without the folder. The backup exclusion is
    // set just once, when the folder is created.
    try {
        const File folder = File::applicationStorageDirectory().resolvePath("assets");
        if (!folder.exists()) {
            folder.createDirectory();
            folder.excludeFromBackup();
        }
    } catch (const IOError& error) {
        logger.warning(error.what());
    }
}

} // namespace

LevelManagerProxy::LevelManagerProxy(Ref<AssetManager> assetManager)
    : Proxy(NAME), _assetManager(std::move(assetManager)) {}

void LevelManagerProxy::init(const ConfigPaths& paths) {
    _paths = paths;
    _pkGlobal = create<assets::AssetPackage>(GameEngineConsts::GLOBAL_PACKAGE_NAME);
    _assetManager->registerPackage(_pkGlobal);
    _firstTime = true;
    setGlobalConfigFiles(paths);
    prepareStorage(*_logger);
    loadGlobalPackage(&LevelManagerProxy::continueInit);
}

void LevelManagerProxy::goBack(std::string_view tranCollectionID) {
    if (_history.empty()) {
        return;
    }
    // Taken off before the switch: with a history of [A, B], going back displays B and leaves [A].
    // Passing dontPush keeps the level being left out of the history, so repeated calls walk
    // further back instead of swinging between two levels.
    auto entry = std::move(_history.back());
    _history.pop_back();
    _logger->debug("Going back to level[{}]", entry.ID);
    const auto before = _currentLevelMediator;
    GameEngineFacade::getInstance().displayLevel(entry.ID, tranCollectionID, /*dontPush=*/true, entry.initParams);
    // A switch that goes through replaces the current level, so finding the same one afterwards
    // means that displayLevel refused. The entry is then put back, and a later call can try it
    // again.
    if (const bool wasRefused = before && before == _currentLevelMediator; wasRefused) {
        _history.push_back(std::move(entry));
    }
}

std::string LevelManagerProxy::getPreviousLevelID() const {
    return _history.empty() ? "" : _history.back().ID;
}

void LevelManagerProxy::handleCurrentLevel(std::string_view type) {
    // The loop goes over the addresses of the slots and reads each one at its turn, so it sees a
    // change that the first level's handler makes to the current slot. The local copy keeps the
    // level alive during the call.
    for (const Level* slot : {&_newLevelMediator, &_currentLevelMediator}) {
        const Level level = *slot;
        if (level && type == GameEngineConsts::SLEEP) {
            AbstractLevelMediator::vemo::sleep(*level);
        } else if (level && type == GameEngineConsts::WAKEUP) {
            AbstractLevelMediator::vemo::wakeup(*level);
        }
    }
}

void LevelManagerProxy::removeCurrentLevel(bool dontPush) {
    const Level level = std::exchange(_currentLevelMediator, nullptr);
    if (!level) {
        return;
    }
    _oldLevelMediator = level;
    // These are still the arguments of the level being left. Those of the next level must be set
    // after this call, or they would be saved under the wrong ID and cleared. When no level is
    // current, the early return leaves them as they are.
    auto initParams = std::exchange(_newLevelMediatorInitParams, {});
    if (!dontPush) {
        _logger->debug("Pushing into history[{}]", level->getID());
        _history.push_back({level->getID(), std::move(initParams)});
        // A 65th entry pushes out the oldest one, which leaves 64.
        if (_history.size() > MAX_HISTORY) {
            _history.erase(_history.begin());
        }
    }
    // Last, since the level may ask for yet another one from there.
    guarded([&] { AbstractLevelMediator::vemo::sleep(*level); });
}

// The mediator object itself stays in _availableLevels; it is the proxy's own destroy that empties
// that list.
void LevelManagerProxy::removeOldLevel() {
    if (const Level level = _oldLevelMediator) {
        AbstractLevelMediator::vemo::destroy(*level);
        _oldLevelMediator.reset();
    }
}

void LevelManagerProxy::initalizeNewLevel() {
    if (const Level level = _newLevelMediator) {
        // Passes a copy, because the stored arguments must remain for removeCurrentLevel to put
        // into the history.
        AbstractLevelMediator::vemo::init(*level, Arguments(_newLevelMediatorInitParams));
    }
}

void LevelManagerProxy::startNewLevel() {
    // The slots change before start runs, so a level that asks for the current level from there
    // finds itself.
    _currentLevelMediator = std::exchange(_newLevelMediator, nullptr);
    if (const Level level = _currentLevelMediator) {
        AbstractLevelMediator::vemo::start(*level);
    }
}

void LevelManagerProxy::destroy() {
    // The list is emptied before the loop, so a second destroy finds no levels to tear down again.
    for (const auto& level : std::exchange(_availableLevels, {})) {
        facade().removeMediator(level->getID());
        AbstractLevelMediator::vemo::destroy(*level);
        AbstractLevelMediator::vemo::clearSensitiveData(*level);
    }
    _assetManager->removeEventListeners(this);
    if (const auto package = std::exchange(_pkGlobal, nullptr)) {
        _assetManager->removePackage(package);
    }
    _history.clear();
    _oldLevelMediator = _currentLevelMediator = _newLevelMediator = nullptr;
    _newLevelMediatorInitParams.clear();
}

void LevelManagerProxy::setGlobalConfigFiles(const ConfigPaths& paths) {
    for (const auto& [id, path] : {std::pair(GameEngineConsts::GLOBAL_XML_SETTINGS, paths.settings),
                                   {GameEngineConsts::GLOBAL_XML_ASSET, paths.assets},
                                   {GameEngineConsts::GLOBAL_XML_LOGIC, paths.logic}}) {
        // An empty path adds no asset to the package. Without a logic file the start-up ends in
        // createAvailables, which throws on null XML.
        if (!path.empty()) {
            _pkGlobal->addChild(AssetManager::createAssetFromFilename(id, path));
        }
    }
}

void LevelManagerProxy::continueInit() {
    // The same package may be loaded again for the asset file, and its COMPLETE would otherwise
    // run this method a second time and build the levels twice.
    _assetManager->removeEventListener(Event::COMPLETE, this, &LevelManagerProxy::continueInit);
    validateVersion();
    // Names the file to blame in the failure message, as in "logic.xml: The file lists no level".
    // It moves on to the asset file once the levels and transitions are built.
    std::string_view file = _paths.logic;
    try {
        createAvailables();
        file = _paths.assets;
        tryFinishInit();
    } catch (const Error& error) {
        GameEngineFacade::getInstance().failStartUp(fmt::format("{}: {}", file, error.what()));
    }
}

void LevelManagerProxy::validateVersion() {
    sendNotification(GameEngineConsts::CONFIG_XMLS_LOADED);
}

void LevelManagerProxy::createAvailables() {
    const Xml logic = logicXML();
    if (!logic) {
        throw Error("The file is missing or is not well-formed XML");
    }
    const std::string goBackID = logic.child("availableTransitionCollections").attribute("goBackCollectionID");
    if (!goBackID.empty()) {
        facade().retrieveProxy<GameEngineProxy>(GameEngineProxy::NAME)->setGoBackCollID(goBackID);
    }
    createLevels(logic);
    createTransitions(logic);
}

void LevelManagerProxy::createLevels(const Xml& logic) {
    for (const auto& element : logic.children("availableLevelMediators/levelMediator")) {
        const Level level = createLevelMediator(ClassRegistry::getInstance(), element);
        // Checked before the level is listed or registered, so a duplicate does not displace the
        // first one. The test covers any mediator registered under that name, not only levels.
        if (facade().hasMediator(level->getID())) {
            throw Error("The level[" + level->getID() + "] is listed twice");
        }
        _availableLevels.push_back(level);
        facade().registerMediator(level);
    }
    // startFirstLevel relies on this when it takes element 0.
    if (_availableLevels.empty()) {
        throw Error("The file lists no level");
    }
}

void LevelManagerProxy::createTransitions(const Xml& logic) {
    std::vector<Ref<ITransition>> transitions;
    TransitionInits inits;
    for (const auto& element : logic.children("availableTransitions/transition")) {
        const auto& transition = transitions.emplace_back(createTransition(ClassRegistry::getInstance(), element));
        // A clip class from the application domain is usable at once. For the others the asset ID
        // and linkage are noted under the transition's ID, since the packages of the asset file
        // are not registered until tryFinishInit.
        if (const auto& clipClass = element.attribute("initOnClass"); !clipClass.empty()) {
            transition->init(MovieClipHelpers::createFromAppDom(ApplicationDomain::currentDomain(), clipClass));
        } else {
            inits[transition->getID()] = {element.attribute("initOnAssetID"), element.attribute("linkage"), element};
        }
    }
    std::vector<Ref<TransitionCollection>> collections;
    for (const auto& element : logic.children("availableTransitionCollections/transitionCollection")) {
        collections.push_back(createTransitionCollection(element));
    }
    // Handed over only after everything is built, so an Error thrown above leaves the
    // TransitionProxy as it was.
    const auto proxy = facade().retrieveProxy<TransitionProxy>(TransitionProxy::NAME);
    proxy->setAvailableTransitions(std::move(transitions));
    proxy->setAvailableTransitionInitObject(std::move(inits));
    proxy->setAvailableTransitionCollections(std::move(collections));
}

LevelManagerProxy::Level LevelManagerProxy::createLevelMediator(const ClassRegistry& classes, const Xml& element) {
    if (!element) {
        throw ArgumentError("The data must be a XMLList object!");
    }
    return classes.createLevel(element.attribute("classPath"));
}

Ref<ITransition> LevelManagerProxy::createTransition(const ClassRegistry& classes, const Xml& element) {
    return classes.createTransition(element.attribute("classPath"), element.attribute("ID"));
}

Ref<TransitionCollection> LevelManagerProxy::createTransitionCollection(const Xml& element) {
    // Any non-empty text switches stepBased on; the value itself is not read.
    auto collection = create<TransitionCollection>(element.attribute("ID"), !element.attribute("stepBased").empty());
    for (const auto& item : element.children("items/item")) {
        collection->addItem(item.attribute("itemID"));
    }
    collection->addDef(element.child("defItem").attribute("itemID"));
    return collection;
}

void LevelManagerProxy::tryFinishInit() {
    // The second load fetches what registerGlobalPackages has just added. Without an asset file
    // there is nothing more to wait for, and finishInit runs directly.
    if (registerGlobalPackages()) {
        loadGlobalPackage(&LevelManagerProxy::finishInit);
    } else {
        finishInit();
    }
}

void LevelManagerProxy::finishInit() {
    _assetManager->removeEventListener(Event::COMPLETE, this, &LevelManagerProxy::finishInit);
    startFirstLevel();
}

void LevelManagerProxy::startFirstLevel() {
    const std::string first = _availableLevels.at(0)->getID();
    // Goes out before the first level is displayed, so listeners can prepare for it.
    sendNotification(GameEngineConsts::GLOBAL_PACKAGE_LOADED);
    GameEngineFacade::getInstance().displayLevel(first);
}

Xml LevelManagerProxy::logicXML() const {
    return _assetManager->getXML(GameEngineConsts::GLOBAL_XML_LOGIC, GameEngineConsts::GLOBAL_PACKAGE_NAME);
}

bool LevelManagerProxy::registerGlobalPackages() {
    const Xml list = _assetManager->getXML(GameEngineConsts::GLOBAL_XML_ASSET, GameEngineConsts::GLOBAL_PACKAGE_NAME);
    for (const auto& element : AssetManager::parseAssetXML(list)) {
        _assetManager->parseAndRegisterPackages(element, _pkGlobal);
    }
    return static_cast<bool>(list);
}

void LevelManagerProxy::loadGlobalPackage(void (LevelManagerProxy::*onComplete)()) {
    // The listener is added before load, so that a load which completes at once is still heard.
    _assetManager->addEventListener(Event::COMPLETE, this, onComplete);
    _assetManager->addPackageToQueue(_pkGlobal);
    _assetManager->load();
}

} // namespace zorbel::engine
