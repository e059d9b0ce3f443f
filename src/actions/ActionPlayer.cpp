/*
 * Keeps actions by id and follows a started one through the events it sends, not through the call
 * that started it. A start, made at once or queued for a frame of the beacon, leads to
 * `onActionStarted`, which lists the action and takes its properties over from earlier holders;
 * `onActionCompleted` undoes both. `update` hands the frame time to the listed actions, and while
 * it walks the list the two handlers only leave notes for it to settle afterwards. Calls into
 * actions can lead back into the player, even to `destroy`, so lists are copied and `_life` is
 * looked at again after them.
 */
#include "actions/ActionPlayer.h"

#include "actions/EnterFrameBeacon.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Runtime.h"

#include <algorithm>

namespace zorbel::actions {

using namespace platform;

namespace {

/// The player hears of an action before any ordinary listener does.
constexpr ListenerOptions FIRST{.priority = 4580};

Ref<foundation::Logger> logger() {
    return foundation::LogFactory::getLogger("ActionPlayer");
}

bool isThere(const Ref<ActionXMLParser>& parser) {
    if (!parser) {
        logger()->error("The action XML parser hasn't been yet instanciated!");
    }
    return parser != nullptr;
}

bool holds(const std::vector<Ref<IAction>>& actions, const Ref<IAction>& action) {
    return std::ranges::find(actions, action) != actions.end();
}

} // namespace

// A player that is closing or destroyed loses its parser here but gets no new one. `_life` is read
// after the old parser has gone, as its end may have changed it.
void ActionPlayer::setDefaults(ActionDefaults defaults) {
    const auto pinned = refTo(this);
    destroyParser();
    if (_life == Life::Alive) {
        _parser = create<ActionXMLParser>(std::move(defaults));
    }
}

void ActionPlayer::destroyParser() {
    // Emptied first, so that a call that comes back here during the clean-up finds nothing left to
    // do.
    const auto parser = std::exchange(_parser, nullptr);
    if (!parser) {
        return;
    }
    for (const auto& action : parser->getActions()) {
        // The key carries the object, so an action built in code that holds the same id stays
        // registered.
        if (getAction(action)) {
            unregisterAction(action);
        }
        const auto isItsCall = [&](const DeferredCall& call) { return call.action == action; };
        // A call still waiting would otherwise start or stop an action that its parser has
        // destroyed.
        std::erase_if(_queuedCalls, isItsCall);
        std::erase_if(_dueCalls, isItsCall);
    }
    parser->destroy();
}

void ActionPlayer::parseXML(const Xml& actions) {
    if (!isThere(_parser)) {
        return;
    }
    _parser->parseXML(actions);
    for (const auto& action : _parser->getActions()) {
        registerAction(action);
    }
}

void ActionPlayer::registerCustomParseXML(const CustomParser& parser) {
    if (isThere(_parser)) {
        _parser->registerCustomParseXML(parser);
    }
}

void ActionPlayer::unregisterCustomParseXML(const CustomParser& parser) {
    if (isThere(_parser)) {
        _parser->unregisterCustomParseXML(parser);
    }
}

void ActionPlayer::registerAction(const Ref<IAction>& action) {
    if (action && _life != Life::Destroyed) {
        _registeredActions.try_emplace(action->getID(), action);
    }
}

void ActionPlayer::unregisterAction(const ActionKey& key) {
    _registeredActions.erase(key.id());
}

bool ActionPlayer::isActionRegistered(const ActionKey& key) const {
    return _registeredActions.contains(key.id());
}

// A key made from an object matches only that object: if A and B share an id and A was registered
// first, asking with B gives null, while asking with the id gives A.
Ref<IAction> ActionPlayer::getAction(const ActionKey& key) const {
    const auto found = _registeredActions.find(key.id());
    if (found == _registeredActions.end() || (key.action() && key.action() != found->second.get())) {
        return nullptr;
    }
    return found->second;
}

bool ActionPlayer::isActionStarted(const ActionKey& key) const {
    const auto action = getAction(key);
    return action && !action->isStopped();
}

Ref<IAction> ActionPlayer::startAction(const ActionKey& key, StartOptions options) {
    auto action = _life == Life::Destroyed ? nullptr : getAction(key);
    if (!action) {
        logger()->warning("ActionId: [{}] is not registered. Therefore it can't be started.", key.id());
        return nullptr;
    }
    // Listeners that hear the stop or the start may drop the last outside reference to the player.
    const auto pinned = refTo(this);
    if (options.stopIfRunning) {
        action->stop();
    }
    // The stop may have led to `destroy`, after which nothing may be started or queued.
    if (_life == Life::Destroyed) {
        return action;
    }
    // Needed at each start, because the end of an action takes all of the player's listeners off
    // it.
    listenForStart(*action);
    if (options.callLater) {
        defer({action, true});
    } else {
        action->start();
    }
    return action;
}

Ref<IAction> ActionPlayer::stopAction(const ActionKey& key, StopOptions options) {
    auto action = getAction(key);
    if (action && options.callLater) {
        defer({action, false});
    } else if (action) {
        action->stop();
    }
    return action;
}

void ActionPlayer::listenForStart(IAction& action) {
    action.addEventListener(ActionEvent::STARTED, this, &ActionPlayer::onActionStarted, FIRST);
}

void ActionPlayer::defer(DeferredCall call) {
    _queuedCalls.push_back(std::move(call));
    EnterFrameBeacon::getInstance().addCallback(this, &ActionPlayer::callLaterHandler);
}

void ActionPlayer::callLaterHandler() {
    // Appended, not assigned: when one of the due calls destroys the player, `destroy` comes back
    // in here with the rest still waiting, and those must be made before the newer ones.
    _dueCalls.insert(_dueCalls.end(), _queuedCalls.begin(), _queuedCalls.end());
    _queuedCalls.clear();
    while (!_dueCalls.empty()) {
        // Taken out before it is made, so that neither a nested run makes it twice nor
        // `destroyParser` erases it while in use.
        const auto call = std::move(_dueCalls.front());
        _dueCalls.pop_front();
        guarded([&] {
            if (call.starts) {
                listenForStart(*call.action); // again, since an end after the call was queued took the listener away
                call.action->start();
            } else {
                call.action->stop();
            }
        });
    }
    // A call queued by one of those just made waits for the next frame, so the callback has to
    // stay.
    if (_queuedCalls.empty()) {
        EnterFrameBeacon::getInstance().removeCallback(this, &ActionPlayer::callLaterHandler);
    }
}

void ActionPlayer::update() {
    const auto frameTime = EnterFrameBeacon::getInstance().frameTime();
    _walking = true;
    // From the newest to the oldest: with three entries, 2, 1 and 0. `destroy` is what shortens
    // the list meanwhile, and it clears `_walking`, so the index is not used again.
    for (auto index = _startedActions.size(); _walking && index > 0; --index) {
        // A copy, whose reference keeps the action alive if its own update removes the entry.
        if (const auto started = _startedActions[index - 1]; started.updatable) {
            guarded([&] { started.updatable->update(frameTime); });
        }
    }
    _walking = false;
    for (; !_toBeRemoved.empty(); _toBeRemoved.pop_back()) {
        removeStartedAction(_toBeRemoved.back());
    }
    for (; !_toBeAdded.empty(); _toBeAdded.pop_back()) {
        addStartedAction(_toBeAdded.back());
    }
}

// An event that comes through a group may be stale: a listener before the group may have stopped or restarted the
// action. So the two handlers go by the action's state.

void ActionPlayer::onActionStarted(const ActionEvent& event) {
    const auto& action = event.action();
    // Stopped and started again within one walk: the action is still listed and its listeners are
    // still on, so dropping the note of its removal is enough.
    const bool neverLeft = !action->isStopped() && std::erase(_toBeRemoved, action) > 0;
    if (!action->isStopped() && !neverLeft && _life != Life::Destroyed) {
        listenTo(*action);
        if (!_walking) {
            addStartedAction(action);
        } else if (!isInStartedList(action) && !holds(_toBeAdded, action)) {
            _toBeAdded.push_back(action);
        }
        claimTargets(action);
    }
    tellOthers(event);
}

void ActionPlayer::onActionCompleted(const ActionEvent& event) {
    if (const auto& action = event.action(); action->isStopped()) {
        // It started and ended within one walk, so it never reached the list and only its
        // listeners have to go.
        if (std::erase(_toBeAdded, action) > 0) {
            action->removeEventListeners(this);
        } else if (!_walking) {
            removeStartedAction(action);
        } else if (isInStartedList(action) && !holds(_toBeRemoved, action)) {
            _toBeRemoved.push_back(action);
        }
        std::erase_if(_claims, [&](const Claim& claim) { return claim.holder == action; });
    }
    tellOthers(event);
}

// Called after the player's own bookkeeping, so its listeners find the lists up to date. It also
// serves directly as the listener for `LOOP_ENDED`, which changes no list.
void ActionPlayer::tellOthers(const ActionEvent& event) {
    dispatchEvent(ActionEvent(event.type(), event.action(), refTo(this)));
}

void ActionPlayer::listenTo(IAction& action) {
    listenForStart(action);
    action.addEventListener(ActionEvent::STOPPED, this, &ActionPlayer::onActionCompleted, FIRST);
    action.addEventListener(ActionEvent::COMPLETE, this, &ActionPlayer::onActionCompleted, FIRST);
    action.addEventListener(ActionEvent::LOOP_ENDED, this, &ActionPlayer::tellOthers, FIRST);
}

bool ActionPlayer::isInStartedList(const Ref<IAction>& action) const {
    return std::ranges::find(_startedActions, action, &Started::action) != _startedActions.end();
}

void ActionPlayer::addStartedAction(const Ref<IAction>& action) {
    if (isInStartedList(action)) {
        return;
    }
    auto* const updatable = dynamic_cast<IUpdatable*>(action.get());
    _startedActions.push_back({action, updatable});
    // The beacon calls `update` only while some listed action is updatable: the count's step from
    // 0 to 1 adds the callback, and the step back to 0 removes it.
    if (updatable && ++_updatablesCount == 1) {
        EnterFrameBeacon::getInstance().addCallback(this, &ActionPlayer::update);
    }
}

void ActionPlayer::removeStartedAction(const Ref<IAction>& action) {
    const auto found = std::ranges::find(_startedActions, action, &Started::action);
    if (found == _startedActions.end()) {
        return;
    }
    action->removeEventListeners(this);
    if (found->updatable && --_updatablesCount == 0) {
        EnterFrameBeacon::getInstance().removeCallback(this, &ActionPlayer::update);
    }
    _startedActions.erase(found);
}

// A target and property have one holder at a time. If A drives a sprite's "x" and B starts on the
// same, A is told to release and the claim passes to B; A's claims on other properties stay unless
// it stops.
void ActionPlayer::claimTargets(const Ref<IAction>& action) {
    const auto* const overlappable = dynamic_cast<IOverlappable*>(action.get());
    if (!overlappable) {
        return;
    }
    for (const auto& driven : overlappable->getActiveTargets()) {
        for (const auto& property : driven.activeProperties) {
            const auto isSame = [&](const Claim& claim) {
                return claim.target == driven.target && claim.property == property;
            };
            if (const auto held = std::ranges::find_if(_claims, isSame);
                held != _claims.end() && held->holder != action) {
                refCast<IOverlappable>(held->holder)->releaseHandling();
            }
            if (action->isStopped()) {
                return; // it went with the old holder: both were items of one group
            }
            // Searched for anew, since a holder that stops on release has its claims erased by
            // `onActionCompleted`, which leaves `held` invalid.
            std::erase_if(_claims, isSame);
            _claims.push_back({driven.target, property, action});
        }
    }
}

// A copy, so callers can stop or pause the actions while the lists change under them.
ActionPlayer::Actions ActionPlayer::runningActions() const {
    Actions actions = _toBeAdded;
    std::transform(_startedActions.rbegin(), _startedActions.rend(), std::back_inserter(actions),
                   std::mem_fn(&Started::action));
    return actions;
}

void ActionPlayer::sleep() {
    if (!std::exchange(_sleeping, true)) {
        std::ranges::for_each(runningActions(), &IAction::sleep);
    }
}

void ActionPlayer::wakeup() {
    if (std::exchange(_sleeping, false)) {
        std::ranges::for_each(runningActions(), &IAction::wakeup);
    }
}

void ActionPlayer::destroy() {
    if (_life != Life::Alive) {
        return;
    }
    const auto pinned = refTo(this);
    // While closing, the deferred calls can still start actions, but a second `destroy` returns at
    // once.
    _life = Life::Closing;
    callLaterHandler();
    _life = Life::Destroyed;

    const auto running = runningActions();
    // Stopped with the listeners still on, so that the player's own listeners hear of each end.
    std::ranges::for_each(running, &IAction::stop);
    // Ends a walk that this call came out of.
    _walking = false;
    for (const auto& action : running) {
        // Also reaches those that were only noted for adding, which `removeStartedAction` would
        // pass over.
        action->removeEventListeners(this);
        removeStartedAction(action);
    }
    _toBeAdded.clear();
    _toBeRemoved.clear();
    _claims.clear();

    destroyParser();
    _registeredActions.clear();
    _queuedCalls.clear();
    EnterFrameBeacon::getInstance().removeCallback(this, &ActionPlayer::callLaterHandler);
}

} // namespace zorbel::actions
