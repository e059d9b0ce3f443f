/*
 * Runs a list of actions as one action, all at once or one after another. A cycle starts its items
 * and then its conditions; startItem enters an item in _runningItems and listens to it, and
 * onItemEnded takes it off again and lets the subclass decide what follows. Starting or stopping
 * an item can call back into the group, so the steps compare epoch() or the item index with the
 * value taken beforehand and give up when it has moved. Callers can edit the list only while the
 * group is stopped.
 */
#include "actions/group/GroupActions.h"

#include "actions/group/GroupConditions.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace zorbel::actions {

using namespace platform;

void GroupAction::addItems(const std::vector<Ref<IAction>>& items) {
    requireEditable();
    for (const auto& item : items) {
        addItem(item);
    }
}

void GroupAction::addItemAt(const Ref<IAction>& item, int position) {
    requireEditable(item);
    if (accepts(item)) {
        // With three items, position 7 is cut to 3 and appends, while -1 wraps to 2 and puts the
        // item before the last one.
        _items.insert(_items.begin() + std::min(wrapped(position), getLength()), item);
    }
}

void GroupAction::addBeforeItem(const Ref<IAction>& item, const Ref<IAction>& existing) {
    requireEditable(item);
    if (const int position = positionOf(existing); position >= 0) {
        addItemAt(item, position);
    }
}

void GroupAction::addAfterItem(const Ref<IAction>& item, const Ref<IAction>& existing) {
    requireEditable(item);
    if (const int position = positionOf(existing); position >= 0) {
        addItemAt(item, position + 1);
    }
}

void GroupAction::removeItem(const Ref<IAction>& item) {
    requireEditable(item);
    if (const int position = positionOf(item); position >= 0) {
        removeItemAt(position);
    }
}

void GroupAction::removeItemAt(int position) {
    requireEditable();
    // A position past the end is ignored here, not cut to the last item; an empty group gives
    // index 0 and length 0.
    if (const int index = wrapped(position); index < getLength()) {
        _items.erase(_items.begin() + index);
    }
}

void GroupAction::setCompleteOn(Ref<IGroupCondition> condition) {
    requireEditable();
    _completeOn = std::move(condition);
}

void GroupAction::reset() {
    // Listeners told of the stop may drop the last reference to the group or edit its list, so it
    // holds itself and resets a copy of the items.
    const auto pinned = refTo(this);
    stop();
    std::ranges::for_each(std::vector(_items), &IAction::reset);
}

void GroupAction::requireEditable() const {
    requireStopped("Cannot change parameters if the action is playing/paused. Please stop it first!");
}

void GroupAction::requireEditable(const Ref<IAction>& item) const {
    requireEditable();
    if (!item) {
        throw ArgumentError("ArgumentError item should be IAction");
    }
}

int GroupAction::wrapped(int position) const {
    if (position >= 0) {
        return position;
    }
    // A remainder keeps its sign in C++, so the length is added before the second one: with three
    // items, -4 gives -1 and then 2. An empty list would divide by zero.
    return _items.empty() ? 0 : (position % getLength() + getLength()) % getLength();
}

int GroupAction::positionOf(const Ref<IAction>& item) const {
    const auto found = std::ranges::find(_items, item);
    return found == _items.end() ? -1 : static_cast<int>(found - _items.begin());
}

std::string GroupAction::describeItems() const {
    std::vector<std::string> texts;
    std::ranges::transform(_items, std::back_inserter(texts), &IAction::toString);
    return join(texts, ",");
}

void GroupAction::refuseStart() const {
    throw IllegalOperationError(describeRefusal());
}

void GroupAction::beginCycle() {
    // An empty group finishes at once, whatever its number of loops.
    if (_items.empty()) {
        finish(ActionEvent::COMPLETE);
        return;
    }
    const auto mine = epoch();
    // Conditions may still run from the cycle before, and a macro condition throws when it is
    // started twice.
    stopConditions();
    startItems();
    if (epoch() == mine) {
        startConditions();
    }
}

void GroupAction::endCycle() {
    if (loopOrComplete()) {
        runCycle();
    }
}

void GroupAction::halt() {
    // The conditions go first: one that waits for an item to end would take the stopping of that
    // item as its cue.
    stopConditions();
    stopItems();
}

void GroupAction::onPause() {
    std::ranges::for_each(conditions(), &IGroupCondition::sleep);
    std::ranges::for_each(std::vector(_runningItems), &IAction::sleep, &RunningItem::action);
}

void GroupAction::onResume() {
    std::ranges::for_each(conditions(), &IGroupCondition::wakeup);
    std::ranges::for_each(std::vector(_runningItems), &IAction::wakeup, &RunningItem::action);
}

void GroupAction::release() {
    _items.clear();
    _completeOn.reset();
}

// The entry and the listeners come before the start because an item can end inside start(), and
// onItemEnded has to find it. The end count tells this run from earlier ones: an item entered at 4
// has ended only when its count is no longer 4.
void GroupAction::startItem(Ref<IAction> item) { // NOLINT(performance-unnecessary-value-param): it outlives _items
    _runningItems.push_back({item, item->endCount()});
    item->addEventListener(ActionEvent::STARTED, this, &GroupAction::forward);
    item->addEventListener(ActionEvent::STOPPED, this, &GroupAction::onItemEnded);
    item->addEventListener(ActionEvent::COMPLETE, this, &GroupAction::onItemEnded);
    item->start();
}

void GroupAction::stopItems() {
    // An item that is off the list still has its end passed on, but no longer ends the group.
    for (const auto& running : std::exchange(_runningItems, {})) {
        const auto& item = running.action;
        item->stop();
        // A listener may have started the item again through this group; its new run must still be
        // heard.
        if (!isRunning(item)) {
            item->removeEventListeners(this);
        }
    }
}

bool GroupAction::isRunning(const Ref<IAction>& item) const {
    return std::ranges::find(_runningItems, item, &RunningItem::action) != _runningItems.end();
}

// Each end is passed on, but only the running item's own end moves the group. A nested group also
// forwards the ends of its items, and there the action differs from the current target. The end
// count is read before forwarding, as a listener may run the item again.
void GroupAction::onItemEnded(const ActionEvent& event) {
    const auto mine = epoch();
    const auto& item = event.action();
    const auto hasEnded = [&, endCount = item->endCount()](const RunningItem& running) {
        return running.action == item && running.endCountAtStart != endCount;
    };
    forward(event);
    if (item != event.currentTarget() || epoch() != mine || std::erase_if(_runningItems, hasEnded) == 0) {
        return;
    }
    // This precedes the next step, which may start the same action again and listen to it anew.
    item->removeEventListeners(this);
    if (event.type() == ActionEvent::STOPPED) {
        stop();
    } else {
        onItemComplete();
    }
}

std::vector<Ref<IGroupCondition>> GroupAction::conditions() const {
    return _completeOn ? std::vector{_completeOn} : std::vector<Ref<IGroupCondition>>();
}

void GroupAction::startConditions() {
    if (const auto condition = _completeOn) {
        condition->addEventListener(Event::COMPLETE, this, &GroupAction::onCompleteOn);
        condition->start();
    }
}

void GroupAction::stopConditions() {
    for (const auto& condition : conditions()) {
        condition->removeEventListeners(this);
        condition->stop();
    }
}

void GroupAction::onCompleteOn() {
    if (!isStopped()) {
        onCompletionMet();
    }
}

std::string ParallelAction::toString() const {
    return "[ParallelAction[ID:" + getID() + "][children: " + describeItems() + "]]";
}

void ParallelAction::startItems() {
    const auto mine = epoch();
    // The full count is set before the first start: of three items, one that completes inside
    // start() leaves 2, not an early 0.
    _unfinishedItems = getLength();
    for (std::size_t index = 0; epoch() == mine && index < items().size(); ++index) {
        startItem(items()[index]);
    }
}

void ParallelAction::onItemComplete() {
    if (--_unfinishedItems == 0 && !hasCompleteOn()) {
        endCycle();
    }
}

void ParallelAction::onCompletionMet() {
    const auto mine = epoch();
    stopConditions();
    stopItems();
    if (epoch() == mine && countCycle()) {
        runCycle();
    }
}

void SequenceAction::setAdvanceOn(Ref<IGroupCondition> condition) {
    requireEditable();
    _advanceOn = std::move(condition);
}

void SequenceAction::advance() {
    if (getState() != ActionStates::STARTED) {
        return;
    }
    if (!_advanceOn) {
        step();
    } else if (const auto manual = refCast<InstantaneousGroupCondition>(_advanceOn)) {
        manual->dispatchComplete();
    } else {
        logWarning("A condition for advancement has already been set. You can't advance manually!");
    }
}

std::string SequenceAction::toString() const {
    return "[SequenceAction[ID:" + getID() + "][children:" + describeItems() + "]]";
}

void SequenceAction::startItems() {
    _nextItem = 0;
    step();
}

void SequenceAction::onItemComplete() {
    if (!_advanceOn) {
        step();
    }
}

void SequenceAction::startConditions() {
    const auto mine = epoch();
    GroupAction::startConditions();
    // The completion condition may have been met as it started and ended this run; the advance
    // condition then stays off.
    if (_advanceOn && epoch() == mine) {
        // Listening second leaves the first item its turn under a condition that is met as it starts.
        _advanceOn->start();
        _advanceOn->addEventListener(Event::COMPLETE, this, &SequenceAction::step);
    }
}

std::vector<Ref<IGroupCondition>> SequenceAction::conditions() const {
    // Listing the advance condition here is what makes the base class stop, pause and resume it
    // too.
    auto all = GroupAction::conditions();
    if (_advanceOn) {
        all.push_back(_advanceOn);
    }
    return all;
}

void SequenceAction::release() {
    _advanceOn.reset();
    GroupAction::release();
}

void SequenceAction::step() {
    if (isStopped()) {
        return;
    }
    if (_nextItem >= items().size()) {
        if (!hasCompleteOn()) {
            endCycle();
        }
        return;
    }
    const auto pinned = refTo(this);
    const auto mine = epoch();
    const auto index = _nextItem;
    stopItems(); // whoever hears of that may end the sequence, or move it on
    if (epoch() == mine && _nextItem == index) {
        // The index moves on before the item starts, so one that completes inside start() leads a
        // nested step() to its successor: with A at 0, the index is already 1 and B starts.
        startItem(items()[_nextItem++]);
    }
}

} // namespace zorbel::actions
