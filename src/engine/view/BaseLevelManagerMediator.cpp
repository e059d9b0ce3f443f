/*
 * Carries the switch from one level to the next behind a queue of transitions. A display request
 * puts the incoming level's view under the player and starts the queue; the end of the covering
 * step removes the old level and starts loading the new one, the loading step lasts until that
 * level is initialized, and the end of the queue starts it. Levels and listeners can ask for
 * another switch in the middle of almost any call here. Methods therefore note `_switchSerial`
 * before such a call, and give way if it has changed afterwards.
 */
#include "engine/view/BaseLevelManagerMediator.h"

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "engine/controller/Commands.h"
#include "engine/model/GameEngineProxy.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/Stage.h"

namespace zorbel::engine {

using namespace platform;
using namespace foundation;
using assets::AssetManagerProgressEvent;

namespace {

std::string setUpFailure(const AbstractLevelMediator& level, std::string_view cause) {
    return fmt::format("The level[{}] could not be set up: {}", level.getID(), cause);
}

} // namespace

BaseLevelManagerMediator::BaseLevelManagerMediator(Ref<DisplayObjectContainer> container,
                                                   Ref<assets::AssetManager> assetManager)
    : Mediator(NAME), _assetManager(std::move(assetManager)), _container(std::move(container)) {}

void BaseLevelManagerMediator::onCreate() {
    auto& engine = GameEngineFacade::getInstance();
    // The engine's asset manager fills in when the constructor was given none.
    if (const auto proxy = engine.retrieveProxy<GameEngineProxy>(GameEngineProxy::NAME); proxy && !_assetManager) {
        _assetManager = proxy->managers().assetManager;
    }
    if (!_assetManager) {
        throw ArgumentError("The level manager needs an asset manager");
    }
    // A virtual step, run here because a constructor would not reach a subclass's override. It
    // must set `_levelManagerProxy`, which is registered next.
    initLevelManagerProxy();
    engine.registerProxy(_levelManagerProxy);
}

void BaseLevelManagerMediator::initLevelManagerProxy() {
    _levelManagerProxy = create<LevelManagerProxy>(_assetManager);
}

void BaseLevelManagerMediator::onRegister() {
    facade().registerMediator(_transitions);
    facade().registerCommand<SWCommand>(GameEngineConsts::SW_COMMAND);
}

std::vector<std::string_view> BaseLevelManagerMediator::listNotificationInterests() const {
    return {GameEngineConsts::DISPLAY_LEVEL, GameEngineConsts::LEVEL_LOADED, GameEngineConsts::LEVEL_INITIALIZED,
            AbstractLevelMediator::LEVEL_FAILED};
}

void BaseLevelManagerMediator::handleNotification(const Notification& notification) {
    if (notification.name == GameEngineConsts::DISPLAY_LEVEL) {
        // A notification whose body is no `DisplayRequest` is handled as a default-constructed
        // request.
        const auto* request = notification.body.unbox<DisplayRequest>();
        displayLevel(request ? *request : DisplayRequest());
    } else if (notification.name == GameEngineConsts::LEVEL_LOADED) {
        onLevelLoaded();
    } else if (notification.name == GameEngineConsts::LEVEL_INITIALIZED) {
        onLevelInitialized();
    } else if (notification.name == AbstractLevelMediator::LEVEL_FAILED) {
        // Only the incoming level can be in its set-up.
        abandonSwitch(notification.body.toText());
    }
}

bool BaseLevelManagerMediator::isWaitingForStart() const {
    // True between the end of the first queue, when GAME_READY is dispatched, and `start`: the
    // first level is waiting and no transition is playing.
    return _levelManagerProxy->firstTime() && _levelManagerProxy->newLevelMediator() && !_player->getIsPlaying();
}

void BaseLevelManagerMediator::start() {
    if (!isWaitingForStart()) {
        _logger->warning("start() is ignored: it must be called once, after the game is ready");
        return;
    }
    // Cleared first, so that a second call is refused and later queues start their level without
    // waiting for `start`.
    _levelManagerProxy->setFirstTime(false);
    startNewLevel();
}

void BaseLevelManagerMediator::destroy() {
    // Removing the mediator from the facade may release the last other reference to it.
    const auto pinned = refTo(this);
    // Makes calls that are still on the stack see their switch as outdated.
    ++_switchSerial;
    facade().removeMediator(NAME);
    facade().removeCommand(GameEngineConsts::SW_COMMAND);
    _levelManagerProxy->destroy();
    facade().removeProxy(LevelManagerProxy::NAME);
    // Ends the queue and detaches the listeners before the transitions themselves are destroyed.
    removeTransitionCollectionEnqueuer();
    _transitions->destroy();
    facade().removeMediator(TransitionMediator::NAME);
    stopProgress();
    _state = STATE_INACTIVE;
    MovieClipHelpers::removeAllChildren(_container);
}

// Checks the level and the collection before touching any state, so a refused request leaves a
// running level or switch undisturbed.
void BaseLevelManagerMediator::displayLevel(const DisplayRequest& request) {
    const auto level = facade().retrieveMediator<AbstractLevelMediator>(request.levelName);
    if (!level) {
        refuse("There is no level[" + request.levelName + "]");
        return;
    }
    const auto collection = chooseCollection(request.tranCollectionID);
    if (!collection) {
        refuse(
            fmt::format("The transition collection[{}] cannot carry a switch: it must be step-based and have at least "
                        "three items, each a listed transition",
                        request.tranCollectionID));
        return;
    }

    // Suppose this request gets serial 5 and the teardown below makes a level ask for another one,
    // which gets 6. The inner request runs in full, and on return 5 no longer matches, so the
    // outer one stops.
    const unsigned serial = ++_switchSerial;
    // Sets the new state and tests the old one in one step. In mid-switch the incoming level is
    // dropped; otherwise the current level is taken out of service.
    if (std::exchange(_state, STATE_IN_TRANSITION) == STATE_IN_TRANSITION) {
        removeTransitionCollectionEnqueuer();
        removeNewLevelFromLoading();
    } else {
        _levelManagerProxy->removeCurrentLevel(request.dontPush);
    }
    if (serial == _switchSerial) {
        _levelManagerProxy->setNewLevelMediatorInitParams(request.initParams);
        beginSwitch(level, collection);
    }
}

// An unknown id falls back to the first collection, while a collection that cannot carry a switch
// yields null, with no search for another. An empty item is accepted as a step without a
// transition.
Ref<TransitionCollection> BaseLevelManagerMediator::chooseCollection(std::string_view id) const {
    auto collection = _player->findCollection(id);
    if (!collection && !id.empty()) {
        _logger->warning("There is no transition collection[{}]. The first one will be played", id);
        collection = _player->findCollection({});
    }
    const auto isListed = [&](const std::string& item) { return item.empty() || _player->findTransition(item); };
    const bool canCarry = collection && collection->getStepBased() && collection->getLength() >= MIN_STEPS &&
                          std::ranges::all_of(collection->items(), isListed) && isListed(collection->getDefItem());
    return canCarry ? collection : nullptr;
}

void BaseLevelManagerMediator::refuse(const std::string& reason) {
    // With levels available and none shown yet, there is nothing to fall back on, so the start-up
    // fails. Later the refusal is just logged.
    const bool wasTheFirstLevel = _state == STATE_INACTIVE && !_levelManagerProxy->availableLevels().empty();
    if (wasTheFirstLevel) {
        GameEngineFacade::getInstance().failStartUp(reason);
    } else {
        _logger->error(reason);
    }
}

void BaseLevelManagerMediator::beginSwitch(const Ref<AbstractLevelMediator>& level,
                                           const Ref<TransitionCollection>& collection) {
    _levelManagerProxy->setNewLevelMediator(level);
    // The level goes to the bottom and the player to the top, so the transitions cover both
    // levels.
    _container->addChildAt(level->getViewComponent(), 0);
    _container->addChild(_player);
    _isSameLevel = level == _levelManagerProxy->oldLevelMediator();
    // Both listeners must be attached before the queue starts, or events sent from within
    // `startQueue` would be lost.
    _player->addEventListener(TransitionManagerEvent::TRANSITION_MANAGER_EVENT, this,
                              &BaseLevelManagerMediator::onTransitionStep);
    _player->addEventListener(TransitionEnqueuerEvent::TRANSITION_ENQUEUER_EVENT, this,
                              &BaseLevelManagerMediator::onTransitionQueueComplete);
    _player->startQueue(collection);
}

void BaseLevelManagerMediator::removeNewLevelFromLoading() {
    stopProgress();
    // The level's `destroy` may begin another switch. The new level and parameters then belong to
    // that one and must not be cleared.
    const unsigned serial = _switchSerial;
    if (const auto level = _levelManagerProxy->newLevelMediator()) {
        AbstractLevelMediator::vemo::destroy(*level);
    }
    if (serial == _switchSerial) {
        _levelManagerProxy->setNewLevelMediator(nullptr);
        _levelManagerProxy->setNewLevelMediatorInitParams({});
    }
}

void BaseLevelManagerMediator::onTransitionStep(TransitionManagerEvent& event) {
    _logger->debug("On transition step. Action :{}. ID:{}", event.getAction(), event.getTransitionID());
    // Noted before `handleTransition`, which may lead to another queue. If the player's collection
    // has changed by then, the event belongs to an abandoned queue and must not advance the new
    // one.
    const auto collection = _player->getCurrentCollection();
    handleTransition(event.getAction(), event.getTransitionID());
    if (!event.isEnd() || !collection || collection != _player->getCurrentCollection()) {
        return;
    }
    if (collection->getIndex() == COVER_STEP) {
        onFirstTransitionEnded(*collection);
    } else if (collection->getIndex() == LOADING_STEP) {
        onSecondTransitionEnded();
    } else if (collection->hasNext()) {
        _player->advanceStep();
    }
}

void BaseLevelManagerMediator::onFirstTransitionEnded(TransitionCollection& collection) {
    // Captures the serial on entry, so each later check tells whether this switch is still the one
    // in progress.
    const auto isCurrent = [this, serial = _switchSerial] { return serial == _switchSerial; };
    const auto level = _levelManagerProxy->newLevelMediator();
    _levelManagerProxy->removeOldLevel();
    if (!isCurrent()) {
        return;
    }
    // When a level follows itself, its view has just been taken down.
    _container->addChildAt(level->getViewComponent(), 0);
    // Does nothing for a level that has not loaded yet; that one is initialized when its loading
    // is reported.
    if (initializesEarly()) {
        initializeNewLevel();
    }
    if (!isCurrent()) {
        return;
    }

    // Copied, because the collection is edited below and the value is needed again after the queue
    // has advanced.
    const std::string defItem = collection.getDefItem();
    if (level->getIsLoaded()) {
        _logger->info("Level[{}] already loaded. Will change to def[{}]", level->getID(), defItem);
        // The default item takes the loading step's place at the same index, so the length and the
        // other steps stay as they were. An empty default leaves the loading item in.
        if (!defItem.empty()) {
            collection.removeItemAt(LOADING_STEP);
            collection.addItemAt(defItem, LOADING_STEP);
        }
    }
    // The loading step begins before the loading does, so its transition is there to receive
    // progress. The listener is attached before `load`, because loading may complete inside that
    // call and `stopProgress` must then find it.
    _player->advanceStep();
    if (isCurrent()) {
        _assetManager->addEventListener(AssetManagerProgressEvent::PROGRESS_EVENT, this,
                                        &BaseLevelManagerMediator::onProgress);
        level->load();
    }
    // A level that was set up early reports no more, and a loading screen may never end by itself.
    if (isCurrent() && defItem.empty()) {
        checkTransitionState();
    }
}

void BaseLevelManagerMediator::onLevelLoaded() {
    stopProgress();
    // While the old level is still held, the new one is not initialized here.
    if (!_levelManagerProxy->oldLevelMediator()) {
        initializeNewLevel();
    }
}

bool BaseLevelManagerMediator::assertNewLevelCanBeInitialized() const {
    const auto level = _levelManagerProxy->newLevelMediator();
    // The last condition keeps a level that was set up early from being initialized again when
    // `load` reports it as loaded.
    return level && level->getIsLoaded() && !level->isSetUp();
}

void BaseLevelManagerMediator::initializeNewLevel() {
    if (!assertNewLevelCanBeInitialized()) {
        return;
    }
    // Held locally, since a failing `init` may already have led to a different new level by the
    // time the error is reported.
    const auto level = _levelManagerProxy->newLevelMediator();
    const unsigned serial = _switchSerial;
    try {
        _levelManagerProxy->initalizeNewLevel();
    } catch (const std::exception& error) {
        // With an unchanged serial the failure concerns the present switch, which is given up.
        // Otherwise a newer switch has taken over, and the late error is just logged.
        if (serial == _switchSerial) {
            abandonSwitch(error.what());
        } else {
            _logger->warning(setUpFailure(*level, error.what()));
        }
    }
}

void BaseLevelManagerMediator::abandonSwitch(std::string_view cause) {
    const auto level = _levelManagerProxy->newLevelMediator();
    // Composed before the teardown, which clears the new level in the proxy.
    const std::string reason = setUpFailure(*level, cause);
    // Outdates the calls that led here, such as `onFirstTransitionEnded`, so they do not go on to
    // load the abandoned level. The new value also shows whether the teardown below has started
    // another switch, in which case there is no going back.
    const unsigned serial = ++_switchSerial;
    removeTransitionCollectionEnqueuer();
    removeNewLevelFromLoading();
    level->unload(); // so that another visit tries its files again
    if (_levelManagerProxy->getPreviousLevelID().empty()) {
        GameEngineFacade::getInstance().failStartUp(reason);
        return;
    }
    _logger->error(reason);
    if (serial == _switchSerial) {
        _levelManagerProxy->goBack();
    }
}

void BaseLevelManagerMediator::onLevelInitialized() {
    // With the stage showing, the loading screen stays up for a few more frames while pictures are
    // being prepared. Otherwise there is nothing to wait for.
    if (canEndLoadingStep() && Stage::getInstance().isShowing()) {
        awaitPictures(MAX_FRAMES_FOR_PICTURES);
    } else {
        checkTransitionState();
    }
}

bool BaseLevelManagerMediator::canEndLoadingStep() const {
    const auto collection = _player->getCurrentCollection();
    return collection && collection->getIndex() == LOADING_STEP &&
           _levelManagerProxy->newLevelMediator()->getIsInitialized();
}

// Polls with a countdown: for 3 frames, the timer callbacks see 3, 2 and 1, and the last ends the
// wait even if the stage is still preparing. The callback holds the mediator weakly, so a pending
// timer does not keep it alive.
void BaseLevelManagerMediator::awaitPictures(int frames) {
    const auto inNextFrame = [frames](BaseLevelManagerMediator& self) {
        if (frames > 1 && Stage::getInstance().isPreparing()) {
            self.awaitPictures(frames - 1);
        } else {
            self.checkTransitionState();
        }
    };
    _awaitedPictures = setTimeout(Milliseconds(1), weakCallback(this, inNextFrame));
}

// Tests the conditions again, since the queue may have moved on during the wait. A step without a
// transition has no end event, so it is advanced directly.
void BaseLevelManagerMediator::checkTransitionState() {
    if (!canEndLoadingStep()) {
        return;
    }
    if (_player->getCurrentTransition()) {
        _player->stop(); // its end advances the queue
    } else {
        _player->advanceStep();
    }
}

// The transition and the set-up may finish in either order. If the level is not ready yet, the
// queue rests here, and `onLevelInitialized` later finds no current transition and advances it.
void BaseLevelManagerMediator::onSecondTransitionEnded() {
    if (_levelManagerProxy->newLevelMediator()->getIsInitialized()) {
        _player->advanceStep();
    }
}

void BaseLevelManagerMediator::onProgress(AssetManagerProgressEvent& event) {
    _player->setProgress(event.overallProgress());
}

void BaseLevelManagerMediator::stopProgress() {
    _assetManager->removeEventListener(AssetManagerProgressEvent::PROGRESS_EVENT, this,
                                       &BaseLevelManagerMediator::onProgress);
}

void BaseLevelManagerMediator::onTransitionQueueComplete(TransitionEnqueuerEvent& event) {
    _logger->debug("On transitionQueueEvent step. Action :{}", event.getAction());
    if (event.getAction() != TransitionEnqueuerEvent::QUEUE_ENDED) {
        return;
    }
    _logger->debug("firstTime: {}", _levelManagerProxy->firstTime());
    // The first level stays covered by no queue but unstarted until `start` is called; every later
    // one starts as soon as its queue ends.
    if (_levelManagerProxy->firstTime()) {
        _logger->debug("dispatching game ready");
        GameEngineFacade::getInstance().dispatchEvent(Event(GameEngineConsts::GAME_READY));
    } else {
        startNewLevel();
    }
}

void BaseLevelManagerMediator::startNewLevel() {
    // Outdates the finished switch before the level runs. The state must change before the level
    // starts, because its `start` may display another level at once, and that request has to treat
    // this one as the current level, not as an incoming one.
    ++_switchSerial;
    removeTransitionCollectionEnqueuer();
    _state = STATE_RUNNING_LEVEL;
    _levelManagerProxy->startNewLevel();
}

void BaseLevelManagerMediator::removeTransitionCollectionEnqueuer() {
    // A wait left over from this queue must not end the loading step of the next one.
    _awaitedPictures.cancel();
    _logger->debug("Removing  TransitionCollectionEnqueuer");
    // The listeners go before `stopQueue`, so that events sent while stopping cannot advance or
    // complete the switch.
    _player->removeEventListeners(this);
    MovieClipHelpers::removeFromParent(_player);
    _player->stopQueue();
}

} // namespace zorbel::engine
