/*
 * Starts another action and, when synchronous, follows it to its end and repeats it for each loop.
 * A cycle asks nextAction for the action, listens to it and starts it; the random variant replaces
 * only that choice. _following is true while the listeners are in place, and letGo clears it, so
 * an end is acted on once, whether it comes from the inner action or from halt.
 */
#include "actions/group/StartActions.h"

#include "foundation/helpers/ArrayHelpers.h"

#include <fmt/core.h>

namespace zorbel::actions {

using namespace platform;
using foundation::ArrayHelpers::arrayShuffle;

namespace {

Ref<IAction> firstOf(const std::vector<Ref<IAction>>& candidates) {
    if (candidates.empty()) {
        throw ArgumentError("You must provide a valid action!");
    }
    return candidates.front();
}

} // namespace

StartNewAction::StartNewAction(std::string_view id, Ref<IAction> action, bool sync, int loops)
    : AbstractAction(id, sync ? loops : 1), _action(std::move(action)), _sync(sync) {
    if (!_action) {
        throw ArgumentError("You must provide a valid function!");
    }
}

void StartNewAction::pause() {
    throw IllegalOperationError("Method[pause] not implemented!");
}

void StartNewAction::resume() {
    throw IllegalOperationError("Method[resume] not implemented!");
}

void StartNewAction::reset() {
    // The reference is taken before the stop, whose listeners may release this action and clear
    // _action.
    const auto inner = _action;
    stop();
    if (inner) {
        inner->reset();
    }
}

std::string StartNewAction::toString() const {
    return fmt::format("[StartNewAction[ID:{}][action:{}][sync:{}]]", getID(), _action ? _action->toString() : "null",
                       _sync);
}

Ref<IAction> StartNewAction::nextAction() {
    auto inner = _action;
    // The first run takes the action as the caller left it. Later runs reset it, which may call
    // listeners, so beginCycle checks the epoch afterwards.
    if (!isFirstCycle()) {
        inner->reset();
    }
    return inner;
}

void StartNewAction::beginCycle() {
    const auto mine = epoch();
    const auto inner = nextAction();
    if (epoch() != mine) {
        return;
    }
    _action = inner;
    _following = true;
    // Taken before the start, so that an end with an unchanged count is known to belong to an
    // earlier run.
    _endCountAtStart = inner->endCount();
    if (_sync) {
        inner->addEventListener(ActionEvent::COMPLETE, this, &StartNewAction::onActionComplete);
        inner->addEventListener(ActionEvent::STOPPED, this, &StartNewAction::onActionComplete);
    }
    inner->addEventListener(ActionEvent::STARTED, this, &StartNewAction::onActionStarted);
    inner->start();
    if (!_sync && epoch() == mine) {
        letGo();
        finish(ActionEvent::COMPLETE);
    }
}

void StartNewAction::halt() {
    // Letting go first keeps the inner action's "stopped" from coming back here as an end to
    // handle.
    if (const auto inner = _action; letGo()) {
        inner->stop();
    }
}

void StartNewAction::onActionStarted(const ActionEvent& event) {
    // An inner group also forwards its items' starts. Those leave the listener in place; the
    // action's own start removes it, so later item starts are not passed on.
    if (event.action() == _action) {
        _action->removeEventListener(ActionEvent::STARTED, this, &StartNewAction::onActionStarted);
    }
    forward(event);
}

void StartNewAction::onActionComplete(const ActionEvent& event) {
    if (event.action() != _action || _action->endCount() == _endCountAtStart || !letGo()) {
        return;
    }
    if (event.type() == ActionEvent::STOPPED) {
        stop();
    } else if (loopOrComplete()) {
        runCycle();
    }
}

bool StartNewAction::letGo() {
    if (!std::exchange(_following, false)) {
        return false;
    }
    _action->removeEventListeners(this);
    return true;
}

StartRandomAction::StartRandomAction(std::string_view id, std::vector<Ref<IAction>> candidates, bool sync, int loops,
                                     bool bottomless)
    : StartNewAction(id, firstOf(candidates), sync, loops), _candidates(std::move(candidates)),
      _bottomless(bottomless) {}

void StartRandomAction::reset() {
    const auto pinned = refTo(this);
    StartNewAction::reset();
    _bag.clear();
}

std::string StartRandomAction::toString() const {
    std::string ids;
    for (const auto& candidate : _candidates) {
        ids += ", " + candidate->getID();
    }
    return fmt::format("[StartRandomAction[ID:{}][actions:{}][current:{}][sync:{}]]", getID(), ids,
                       action() ? action()->getID() : "null", sync());
}

Ref<IAction> StartRandomAction::nextAction() {
    // Each draw here is independent, so the same action may come up twice running.
    if (!_bottomless) {
        return arrayShuffle(_candidates).front();
    }
    // With three candidates, the first three draws give each its turn and the fourth refills the
    // bag. The last of one pass may still be the first of the next.
    if (_bag.empty()) {
        _bag = _candidates;
        arrayShuffle(_bag);
    }
    auto drawn = std::move(_bag.back());
    _bag.pop_back();
    return drawn;
}

void StartRandomAction::release() {
    StartNewAction::release();
    _bag.clear();
    _candidates.clear();
}

} // namespace zorbel::actions
