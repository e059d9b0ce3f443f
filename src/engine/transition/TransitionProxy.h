// The level manager's handle on the transitions, their collections and their player.
#pragma once

#include "engine/transition/TransitionCollectionEnqueuer.h"
#include "platform/mvc/Notifier.h"

namespace zorbel::engine {

// Forwards queue, sleep and wake-up calls to one player, which it dereferences without a check, so
// `onCreate` must have run before any of them.
class TransitionProxy : public platform::Proxy, public virtual foundation::ISleepWakeupDestroy {
public:
    static constexpr std::string_view NAME = "TransitionProxy";

    TransitionProxy() : Proxy(NAME) {}

    void setAvailableTransitions(std::vector<Ref<ITransition>> transitions);
    void setAvailableTransitionInitObject(TransitionInits inits) {
        _player->setTransitionsInitObject(std::move(inits));
    }
    void setAvailableTransitionCollections(std::vector<Ref<TransitionCollection>> collections);
    void startQueue(std::string_view id) { _player->startQueueById(id); }

    void sleep() override { _player->sleep(); }
    void wakeup() override { _player->wakeup(); }
    /// Destroys the player, the collections and the transitions.
    void destroy() override;

    // Shares the player itself, so a caller acts on the same queue that `startQueue` starts.
    [[nodiscard]] Ref<TransitionCollectionEnqueuer> transitionCollectionEnqueuer() const { return _player; }
    [[nodiscard]] std::string toString() const { return "[TransitionProxy[ID:" + getProxyName() + "]]"; }

protected:
    // The factory is virtual, and a call from the constructor would not reach a subclass's
    // override. That is why the player is made here.
    void onCreate() override { _player = createTransitionCollectionEnqueuer(); }
    [[nodiscard]] virtual Ref<TransitionCollectionEnqueuer> createTransitionCollectionEnqueuer();

private:
    Ref<TransitionCollectionEnqueuer> _player;
    // Kept beside the player's own registrations because `destroy` walks these lists to destroy
    // each item.
    std::vector<Ref<ITransition>> _availableTransitions;
    std::vector<Ref<TransitionCollection>> _availableTransitionCollections;
};

/// Registers the `TransitionProxy` when it is registered itself, and destroys it at its own end.
class TransitionMediator final : public platform::Mediator, public virtual foundation::IDestroy {
public:
    static constexpr std::string_view NAME = "TransitionMediator";

    TransitionMediator() : Mediator(NAME) {}

    void onRegister() override;
    void destroy() override;

    [[nodiscard]] TransitionProxy& proxy() const { return *_proxy; }

private:
    // Made along with the mediator, so `proxy()` can be used before `onRegister` has put the proxy
    // into the facade.
    Ref<TransitionProxy> _proxy = create<TransitionProxy>();
};

} // namespace zorbel::engine
