// The groups that run other actions together, or one after another.
#pragma once

#include "actions/core/AbstractAction.h"
#include "foundation/collection/Iterators.h"

namespace zorbel::actions {

class IGroupCondition;

/// Passes on its items' "started", "stopped" and "complete". An item that is stopped from outside stops the group.
/// It never destroys its items, and every change to them or to a condition throws while it runs.
class GroupAction : public AbstractAction {
public:
    void addItem(const Ref<IAction>& item) { addItemAt(item, getLength()); }
    void addItems(const std::vector<Ref<IAction>>& items);
    /// A negative position counts from the end; one beyond the end appends.
    void addItemAt(const Ref<IAction>& item, int position);
    void addBeforeItem(const Ref<IAction>& item, const Ref<IAction>& existing);
    void addAfterItem(const Ref<IAction>& item, const Ref<IAction>& existing);
    void removeItem(const Ref<IAction>& item);
    void removeItemAt(int position);

    [[nodiscard]] int getLength() const { return static_cast<int>(_items.size()); }
    [[nodiscard]] const std::vector<Ref<IAction>>& items() const { return _items; }
    /// Walks a copy of the items.
    [[nodiscard]] auto getIterator() const { return foundation::QueueIterator<Ref<IAction>>(_items); }
    /// With a completion condition, a cycle ends when that is met and not before.
    void setCompleteOn(Ref<IGroupCondition> condition);

    void reset() final;
    void skipTo(double /*position*/) final {}

protected:
    using AbstractAction::AbstractAction;

    [[nodiscard]] virtual bool accepts(const Ref<IAction>& /*item*/) const { return true; }
    virtual void startItems() = 0;
    virtual void onItemComplete() = 0;
    virtual void onCompletionMet() = 0;
    virtual void startConditions();
    /// The conditions that the group has, for stopping, sleeping and waking.
    [[nodiscard]] virtual std::vector<Ref<IGroupCondition>> conditions() const;
    void release() override;

    void requireEditable() const;
    [[nodiscard]] bool hasCompleteOn() const { return _completeOn != nullptr; }
    /// The position of the item's first occurrence, or -1.
    [[nodiscard]] int positionOf(const Ref<IAction>& item) const;
    [[nodiscard]] std::string describeItems() const;
    void startItem(Ref<IAction> item);
    /// Stops the running items without stopping the group.
    void stopItems();
    void stopConditions();
    void endCycle();

private:
    struct RunningItem {
        Ref<IAction> action;
        unsigned endCountAtStart = 0;
    };

    void refuseStart() const final;
    void beginCycle() final;
    void halt() final;
    void onPause() final;
    void onResume() final;

    void onItemEnded(const ActionEvent& event);
    void onCompleteOn();
    void requireEditable(const Ref<IAction>& item) const;
    [[nodiscard]] bool isRunning(const Ref<IAction>& item) const;
    [[nodiscard]] int wrapped(int position) const;

    std::vector<Ref<IAction>> _items;
    std::vector<RunningItem> _runningItems;
    Ref<IGroupCondition> _completeOn;
};

/// Starts all its items at once. It holds an action at most once.
class ParallelAction final : public GroupAction {
public:
    static constexpr std::string_view PARSER_ID = "parallel";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    explicit ParallelAction(std::string_view id, int loops = 1) : GroupAction(id, loops) {}

    [[nodiscard]] std::string toString() const override;

private:
    [[nodiscard]] bool accepts(const Ref<IAction>& item) const override { return positionOf(item) < 0; }
    void startItems() override;
    void onItemComplete() override;
    void onCompletionMet() override;

    int _unfinishedItems = 0;
};

/// Starts each item when the one before it completes, or when its advance condition is met.
class SequenceAction final : public GroupAction {
public:
    static constexpr std::string_view PARSER_ID = "sequential";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    explicit SequenceAction(std::string_view id, int loops = 1) : GroupAction(id, loops) {}

    /// With the instantaneous condition, every item lasts until `advance`.
    void setAdvanceOn(Ref<IGroupCondition> condition);
    /// Moves on now, unless a condition other than the instantaneous one decides that.
    void advance();

    [[nodiscard]] std::string toString() const override;

private:
    void startItems() override;
    void onItemComplete() override;
    void onCompletionMet() override { endCycle(); }
    void startConditions() override;
    [[nodiscard]] std::vector<Ref<IGroupCondition>> conditions() const override;
    void release() override;

    void step();

    Ref<IGroupCondition> _advanceOn;
    std::size_t _nextItem = 0;
};

} // namespace zorbel::actions
