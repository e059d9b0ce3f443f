// The conditions on which a group ends a cycle, or a sequence moves on.
#pragma once

#include "actions/core/AbstractAction.h"
#include "actions/timer/Countdown.h"

namespace zorbel::actions {

/// Dispatches `Event::COMPLETE` each time that it is met between `start` and `stop`.
class IGroupCondition : public platform::EventDispatcher, public virtual foundation::ISleepWakeupDestroy {
public:
    virtual void start() = 0;
    virtual void stop() = 0;
    void sleep() override {}
    void wakeup() override {}
    void destroy() override { stop(); }

    [[nodiscard]] virtual std::string toString() const = 0;

protected:
    void dispatchComplete() { dispatchEvent(platform::Event(platform::Event::COMPLETE)); }
};

/// Met when an action completes or is stopped.
class ActionCompleteGroupCondition final : public IGroupCondition {
public:
    static constexpr std::string_view ID = "actionID";

    explicit ActionCompleteGroupCondition(const Ref<IAction>& action) : _action(action) {}

    void start() override;
    void stop() override;
    void destroy() override;
    [[nodiscard]] std::string toString() const override;

private:
    void onActionEnded(const ActionEvent& event);

    WeakRef<IAction> _action;
};

/// Met every time that the delay has passed, not counting sleep.
class IntervalGroupCondition final : public IGroupCondition {
public:
    static constexpr std::string_view ID = "interval";

    explicit IntervalGroupCondition(platform::Milliseconds delay) : _delay(delay) {}

    void start() override;
    void stop() override { _countdown.cancel(); }
    void sleep() override { _countdown.pause(); }
    void wakeup() override { _countdown.resume(); }
    [[nodiscard]] std::string toString() const override { return "[IntervalGroupCondition]"; }

private:
    void onElapsed();

    platform::Milliseconds _delay;
    Countdown _countdown;
};

/// Met as it starts, and whenever it is told so.
class InstantaneousGroupCondition final : public IGroupCondition {
public:
    static constexpr std::string_view ID = "advanceStep";

    void start() override { dispatchComplete(); }
    void stop() override {}
    using IGroupCondition::dispatchComplete;
    [[nodiscard]] std::string toString() const override { return "[InstantaneousGroupCondition]"; }
};

/// Met when any, or all, of its sub-conditions are; it then starts them all afresh.
class MacroGroupCondition final : public IGroupCondition {
public:
    static constexpr std::string_view ID = "macro";
    static constexpr std::string_view MATCH_ANY = "matchAny";
    static constexpr std::string_view MATCH_ALL = "matchAll";

    explicit MacroGroupCondition(std::string_view match = MATCH_ANY);

    // These three throw while the condition runs.
    void addSubCondition(const Ref<IGroupCondition>& condition);
    void removeSubCondition(const Ref<IGroupCondition>& condition);
    void start() override;

    void stop() override;
    void sleep() override { tellSubConditions(&IGroupCondition::sleep); }
    void wakeup() override { tellSubConditions(&IGroupCondition::wakeup); }
    void destroy() override;
    [[nodiscard]] std::string toString() const override;

private:
    void requireIdle() const;
    void tellSubConditions(void (IGroupCondition::*operation)());
    void onSubConditionMet(const platform::Event& event);

    std::vector<Ref<IGroupCondition>> _subConditions;
    std::size_t _metCount = 0;
    unsigned _starts = 0;
    bool _matchAll;
    bool _running = false;
    bool _restarting = false;
};

} // namespace zorbel::actions
