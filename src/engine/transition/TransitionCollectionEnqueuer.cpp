/*
 * Plays a private copy of a registered collection, item by item, on top of the manager's single
 * current transition. Starting a queue clones the collection, and the end of each transition comes
 * back through onTransitionEvent, which either starts the next item or waits for advanceStep.
 * Running out of items goes through stopQueue, so a finished queue and a stopped one announce the
 * same events. A transition gets its clip when its start is first heard.
 */
#include "engine/transition/TransitionCollectionEnqueuer.h"

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"

namespace zorbel::engine {

using namespace platform;
using namespace foundation;

namespace {

/// Null when the asset is missing.
Ref<MovieClip> clipFor(const TransitionInit& init) {
    const auto assets = GameEngineFacade::getInstance().assetManager();
    if (init.linkage.empty() || init.linkage == TransitionInit::NONE) {
        return assets->getMC(init.initOn, GameEngineConsts::GLOBAL_PACKAGE_NAME);
    }
    const auto domain = assets->getAppDom(init.initOn, GameEngineConsts::GLOBAL_PACKAGE_NAME);
    return domain ? MovieClipHelpers::createFromAppDom(domain, init.linkage) : nullptr;
}

} // namespace

void TransitionCollectionEnqueuer::addTransitionCollection(const Ref<TransitionCollection>& collection) {
    if (std::ranges::count(_collections, collection) == 0) {
        _collections.push_back(collection);
    }
}

void TransitionCollectionEnqueuer::removeTransitionCollection(const Ref<TransitionCollection>& collection) {
    std::erase(_collections, collection);
}

Ref<TransitionCollection> TransitionCollectionEnqueuer::findCollection(std::string_view id) const {
    // With an empty list, begin equals end, so the empty id gives null too.
    const auto found =
        id.empty() ? _collections.begin() : std::ranges::find(_collections, id, &TransitionCollection::getID);
    return found == _collections.end() ? nullptr : *found;
}

void TransitionCollectionEnqueuer::startQueue(const Ref<TransitionCollection>& collection) {
    if (std::ranges::count(_collections, collection) == 0) {
        return;
    }
    const auto pinned = refTo(this);
    // Cloned before the old queue stops, since listeners of that end may change the collection or
    // the list.
    const auto copy = collection->clone();
    stopQueue();
    _currentCollection = copy;
    dispatchEvent(TransitionEnqueuerEvent(TransitionEnqueuerEvent::QUEUE_STARTED));
    // A listener of the start may have stopped this queue or started another; the copy's identity
    // tells whether it is still the current one.
    if (_currentCollection == copy) {
        startNext();
    }
}

void TransitionCollectionEnqueuer::stopQueue() {
    const auto pinned = refTo(this);
    // While this is set, the end that stop sets off cannot advance to the next item. The old value
    // is put back so that a nested call does not lift the guard of the outer one.
    const bool wasStopping = std::exchange(_isStopping, true);
    stop();
    _isStopping = wasStopping;
    // The field is emptied before the announcement, so a listener that calls stopQueue again does
    // not announce the end twice.
    if (const auto copy = std::exchange(_currentCollection, nullptr)) {
        copy->destroy();
        announceQueueEnd();
    }
}

void TransitionCollectionEnqueuer::advanceStep() {
    if (getIsPlaying() && !_isStopping) {
        _logger->info("ADVANCING_STEP");
        startNext();
    }
}

void TransitionCollectionEnqueuer::startNext() {
    if (_currentCollection->hasNext()) {
        startTransition(_currentCollection->getNext());
    } else {
        stopQueue();
    }
}

void TransitionCollectionEnqueuer::destroy() {
    const auto pinned = refTo(this);
    stopQueue();
    _collections.clear();
    TransitionManager::destroy();
}

void TransitionCollectionEnqueuer::onTransitionEvent(TransitionEvent& event) {
    const auto copy = _currentCollection;
    // Worked out before listeners run, as they may move the cursor. In a step-based queue of two
    // items, the end of the first finds a next item and waits; the end of the second finds none
    // and closes the queue.
    const bool goesOnByItself = copy && (!copy->getStepBased() || !copy->hasNext());
    if (event.getAction() == TransitionEvent::TRANSITION_STARTED) {
        // The clip is made before the event is passed on, and before the transition's own start
        // hook runs.
        initCurrentTransition();
    }
    TransitionManager::onTransitionEvent(event);
    // A listener may have started another queue meanwhile.
    if (event.isEnd() && goesOnByItself && copy == _currentCollection) {
        advanceStep();
    }
}

void TransitionCollectionEnqueuer::initCurrentTransition() {
    const auto transition = getCurrentTransition();
    if (!transition || transition->getIsInitialized()) {
        return;
    }
    const auto found = _transitionsInitObj.find(transition->getID());
    if (found == _transitionsInitObj.end() || found->second.initOn == TransitionInit::NONE) {
        return;
    }
    const Ref<DisplayObject> clip = clipFor(found->second);
    transition->init(clip);
    const auto display = transition->getTransitionDisplayObject();
    // The manager already called show before the start, when an uninitialized transition had no
    // display object to give, so it is repeated here.
    show(display ? display : clip);
}

} // namespace zorbel::engine
