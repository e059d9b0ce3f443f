/*
 * Hands transitions and collections to the queue player while the proxy keeps its own references
 * to them, so that its teardown can reach each one. The mediator ties the proxy's registration and
 * removal to its own.
 */
#include "engine/transition/TransitionProxy.h"

#include "engine/GameEngineFacade.h"

namespace zorbel::engine {

void TransitionProxy::setAvailableTransitions(std::vector<Ref<ITransition>> transitions) {
    _availableTransitions = std::move(transitions);
    for (const auto& transition : _availableTransitions) {
        _player->addTransition(transition);
    }
}

void TransitionProxy::setAvailableTransitionCollections(std::vector<Ref<TransitionCollection>> collections) {
    _availableTransitionCollections = std::move(collections);
    for (const auto& collection : _availableTransitionCollections) {
        _player->addTransitionCollection(collection);
    }
}

// The player goes first, while the collections and transitions it was given are still intact. Each
// list is emptied by the exchange before its loop begins, so a nested or repeated call finds
// nothing left to destroy twice.
void TransitionProxy::destroy() {
    _player->destroy();
    for (const auto& collection : std::exchange(_availableTransitionCollections, {})) {
        collection->destroy();
    }
    for (const auto& transition : std::exchange(_availableTransitions, {})) {
        transition->destroy();
    }
}

Ref<TransitionCollectionEnqueuer> TransitionProxy::createTransitionCollectionEnqueuer() {
    return create<TransitionCollectionEnqueuer>();
}

void TransitionMediator::onRegister() {
    facade().registerProxy(_proxy);
}

void TransitionMediator::destroy() {
    _proxy->destroy();
    facade().removeProxy(TransitionProxy::NAME);
}

} // namespace zorbel::engine
