// The two actions that start another action.
#pragma once

#include "actions/core/AbstractAction.h"

namespace zorbel::actions {

/// When synchronous it lasts as long as the inner action, run `loops` times; else it completes once that has started.
/// It passes on the inner action's "started" for every run, so the player updates that action and puts it to sleep:
/// the player lets go of an action that ends between frames, and would not hear of its next run. It cannot pause.
class StartNewAction : public AbstractAction {
public:
    static constexpr std::string_view PARSER_ID = "start-action";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    StartNewAction(std::string_view id, Ref<IAction> action, bool sync = true, int loops = 1);

    void pause() final;
    void resume() final;
    void reset() override;
    void sleep() final {}
    void wakeup() final {}
    [[nodiscard]] std::string toString() const override;

protected:
    /// The action for the run that is about to begin, ready to start.
    [[nodiscard]] virtual Ref<IAction> nextAction();
    void release() override { _action.reset(); }

    [[nodiscard]] const Ref<IAction>& action() const { return _action; }
    [[nodiscard]] bool sync() const { return _sync; }

private:
    void beginCycle() final;
    void halt() final;

    void onActionStarted(const ActionEvent& event);
    void onActionComplete(const ActionEvent& event);
    /// Stops following the inner action; false when it was not being followed.
    bool letGo();

    Ref<IAction> _action;
    bool _sync;
    bool _following = false;
    unsigned _endCountAtStart = 0;
};

/// Draws the inner action afresh for every run. A bottomless one gives every candidate its turn before any repeats.
class StartRandomAction final : public StartNewAction {
public:
    static constexpr std::string_view PARSER_ID = "random-action";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    StartRandomAction(std::string_view id, std::vector<Ref<IAction>> candidates, bool sync = true, int loops = 1,
                      bool bottomless = false);

    [[nodiscard]] std::vector<Ref<IAction>> getActions() const { return _candidates; }
    /// Also begins a new pass through the candidates.
    void reset() override;
    [[nodiscard]] std::string toString() const override;

private:
    [[nodiscard]] Ref<IAction> nextAction() override;
    void release() override;

    std::vector<Ref<IAction>> _candidates;
    std::vector<Ref<IAction>> _bag;
    bool _bottomless;
};

} // namespace zorbel::actions
