// A finite state machine in which each state is an object of its own class.
#pragma once

#include "foundation/interfaces/Lifecycle.h"

#include <optional>
#include <typeindex>

namespace zorbel::foundation {

template <class Owner>
class StateMachine_Base;

template <class Owner>
using IFiniteStateMachine = StateMachine_Base<Owner>;

template <class Owner>
class IState {
public:
    virtual ~IState() = default;

    virtual void onEnter(Owner* owner, IFiniteStateMachine<Owner>& machine) = 0;
    virtual void onExit(Owner* owner, IFiniteStateMachine<Owner>& machine) = 0;
    virtual void update(Owner* owner, IFiniteStateMachine<Owner>& machine, int elapsed) = 0;
};

/// The owner, which may be null, must outlive the machine. A state may change the state from any of its own calls.
template <class Owner>
class StateMachine_Base : public virtual IDestroy {
public:
    explicit StateMachine_Base(Owner* owner = nullptr) : _ownerInstance(owner) {}

    void update(int elapsed) {
        const auto pinned = refTo(this);
        if (const auto state = _currentState) {
            state->update(_ownerInstance, *this, elapsed);
        }
    }

    /// Leaves the current state and enters a new State, or the same object again when it is one already.
    template <class State>
    void changeState() {
        static_assert(std::derived_from<State, IState<Owner>>);
        const auto pinned = refTo(this);
        exitState();
        if (getCurrentStateClass() != typeid(State)) {
            _currentState = create<State>();
        }
        _entered = true;
        Ref<IState<Owner>>(_currentState)->onEnter(_ownerInstance, *this);
    }

    /// Leaves the current state, and rests without one.
    void changeState(std::nullptr_t) {
        const auto pinned = refTo(this);
        exitState();
        _currentState.reset();
    }

    [[nodiscard]] const Ref<IState<Owner>>& getCurrentState() const { return _currentState; }
    [[nodiscard]] std::optional<std::type_index> getCurrentStateClass() const {
        const auto* state = _currentState.get();
        return state ? std::optional<std::type_index>(typeid(*state)) : std::nullopt;
    }

    void destroy() override {
        const auto pinned = refTo(this);
        changeState(nullptr);
        _ownerInstance = nullptr;
    }

protected:
    Owner* _ownerInstance;
    Ref<IState<Owner>> _currentState;

private:
    /// Also leaves whatever state an `onExit` enters on the way.
    void exitState() {
        while (std::exchange(_entered, false)) {
            Ref<IState<Owner>>(_currentState)->onExit(_ownerInstance, *this);
        }
    }

    bool _entered = false;
};

} // namespace zorbel::foundation
