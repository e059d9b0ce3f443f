/*
 * Signals that an action has ended, that a delay has passed or that a set of other conditions is
 * met. Listeners and countdowns are set up in start() and undone in stop(), so a condition reports
 * only between the two. The interval and the macro re-arm themselves before they dispatch: a
 * listener that answers by calling stop() then has the last word, where the other order would set
 * them going again.
 */
#include "actions/group/GroupConditions.h"

#include "platform/core/Text.h"

#include <algorithm>

namespace zorbel::actions {

using namespace platform;

void ActionCompleteGroupCondition::start() {
    // The condition does not keep the action alive. Once the action is gone, starting does nothing
    // and the condition is never met.
    if (const auto action = _action.lock()) {
        action->addEventListener(ActionEvent::COMPLETE, this, &ActionCompleteGroupCondition::onActionEnded);
        action->addEventListener(ActionEvent::STOPPED, this, &ActionCompleteGroupCondition::onActionEnded);
    }
}

void ActionCompleteGroupCondition::stop() {
    if (const auto action = _action.lock()) {
        action->removeEventListeners(this);
    }
}

void ActionCompleteGroupCondition::destroy() {
    stop();
    _action.reset();
}

std::string ActionCompleteGroupCondition::toString() const {
    const auto action = _action.lock();
    return "[ActionCompleteGroupCondition[action:" + (action ? action->toString() : "null") + "]]";
}

void ActionCompleteGroupCondition::onActionEnded(const ActionEvent& event) {
    if (event.action() == _action.lock()) {
        dispatchComplete();
    }
}

void IntervalGroupCondition::start() {
    _countdown.start(_delay, weakCallback(this, &IntervalGroupCondition::onElapsed));
}

void IntervalGroupCondition::onElapsed() {
    start();
    dispatchComplete();
}

MacroGroupCondition::MacroGroupCondition(std::string_view match) : _matchAll(match == MATCH_ALL) {
    if (!_matchAll && match != MATCH_ANY) {
        throw ArgumentError("Match case provided [" + std::string(match) + "] is not allowed!");
    }
}

void MacroGroupCondition::addSubCondition(const Ref<IGroupCondition>& condition) {
    requireIdle();
    // Nulls and duplicates are dropped silently; the length of this list is the number of
    // conditions that matchAll waits for.
    if (condition && std::ranges::find(_subConditions, condition) == _subConditions.end()) {
        _subConditions.push_back(condition);
    }
}

void MacroGroupCondition::removeSubCondition(const Ref<IGroupCondition>& condition) {
    requireIdle();
    std::erase(_subConditions, condition);
}

void MacroGroupCondition::start() {
    requireIdle();
    const auto pinned = refTo(this);
    _running = true;
    _metCount = 0;
    // A sub-condition met inside start() can restart the macro from within this loop. The nested
    // start has then begun them all, so the outer loop, holding 1 where _starts is now 2, leaves
    // the rest alone.
    const auto mine = ++_starts;
    for (const auto& condition : std::vector(_subConditions)) {
        if (_running && _starts == mine) {
            condition->addEventListener(Event::COMPLETE, this, &MacroGroupCondition::onSubConditionMet);
            condition->start();
        }
    }
}

void MacroGroupCondition::stop() {
    // The flag is cleared last because tellSubConditions does nothing once the macro is idle.
    tellSubConditions(&IGroupCondition::stop);
    for (const auto& condition : _subConditions) {
        condition->removeEventListeners(this);
    }
    _running = false;
}

void MacroGroupCondition::destroy() {
    stop();
    _subConditions.clear();
}

std::string MacroGroupCondition::toString() const {
    std::vector<std::string> texts;
    std::ranges::transform(_subConditions, std::back_inserter(texts), &IGroupCondition::toString);
    return "[MacroGroupCondition[matchCase:" + std::string(_matchAll ? MATCH_ALL : MATCH_ANY) + "]" + join(texts, ",") +
           "]";
}

void MacroGroupCondition::requireIdle() const {
    if (_running) {
        throw IllegalOperationError("Action not allowed while macro condition is running!Please stop it first.");
    }
}

void MacroGroupCondition::tellSubConditions(void (IGroupCondition::*operation)()) {
    if (_running) {
        std::ranges::for_each(_subConditions, operation);
    }
}

void MacroGroupCondition::onSubConditionMet(const Event& event) {
    // Each sub-condition counts once per run: under matchAll with three of them, an interval that
    // elapses twice still adds only 1.
    event.currentTarget()->removeEventListeners(this);
    ++_metCount;
    // A sub-condition that is met as it starts would otherwise restart the macro without end.
    if (!_running || _restarting || (_matchAll && _metCount < _subConditions.size())) {
        return;
    }
    stop();
    _restarting = true;
    start();
    _restarting = false;
    dispatchComplete();
}

} // namespace zorbel::actions
