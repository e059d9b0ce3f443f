// The two actions that run on a timer and need no frames.
#pragma once

#include "actions/core/AbstractAction.h"
#include "actions/timer/Countdown.h"

namespace zorbel::actions {

/// Completes when its delay has been served; inside `start` when that is 0 or less.
class TimerAction : public AbstractAction {
public:
    void pause() final;

protected:
    TimerAction(std::string_view id, platform::Milliseconds delay) : AbstractAction(id), _delay(delay) {}

    void setDelay(platform::Milliseconds delay);
    virtual void expire() { finish(ActionEvent::COMPLETE); }

private:
    void beginCycle() final;
    void halt() final { _countdown.cancel(); }
    void onPause() final { _countdown.pause(); }
    void onResume() final { _countdown.resume(); }

    platform::Milliseconds _delay;
    Countdown _countdown;
};

class WaitAction final : public TimerAction {
public:
    static constexpr std::string_view PARSER_ID = "wait";
    static constexpr platform::Milliseconds DEFAULT_DELAY{1000};
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    explicit WaitAction(std::string_view id, platform::Milliseconds delay = DEFAULT_DELAY) : TimerAction(id, delay) {}

    /// Throws while the action runs.
    using TimerAction::setDelay;
    [[nodiscard]] std::string toString() const override;
};

/// Calls a function after the delay, then completes.
class CallFunctionAction final : public TimerAction {
public:
    CallFunctionAction(std::string_view id, std::function<void()> function, platform::Milliseconds delay = {});

    [[nodiscard]] std::string toString() const override;

private:
    void expire() override;
    void release() override { _function = nullptr; }

    std::function<void()> _function;
};

} // namespace zorbel::actions
