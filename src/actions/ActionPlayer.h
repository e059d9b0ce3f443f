// Registers, starts, stops and drives the scripted actions of one level or popup.
#pragma once

#include "actions/core/AbstractAction.h"
#include "actions/parser/ActionXMLParser.h"

#include <deque>
#include <map>

namespace zorbel::actions {

/// Names an action in a call, by its id or as the object itself.
class ActionKey {
public:
    ActionKey(std::string_view id) : _id(id) {}
    ActionKey(const std::string& id) : _id(id) {}
    ActionKey(const char* id) : _id(id) {}
    template <std::derived_from<IAction> Action>
    ActionKey(const Ref<Action>& action) : _id(action ? action->getID() : std::string()), _action(action.get()) {}

    [[nodiscard]] const std::string& id() const { return _id; }
    /// Null when the key is an id.
    [[nodiscard]] const IAction* action() const { return _action; }

private:
    std::string _id;
    const IAction* _action = nullptr;
};

struct StartOptions {
    /// Start at the next frame rather than inside the call.
    bool callLater = true;
    /// Stop a running action first, at once. Without this, starting it is an error.
    bool stopIfRunning = false;
};

struct StopOptions {
    bool callLater = true;
};

/// Dispatches an `ActionEvent` of its own for every one that it hears, so the end of a group's item, heard directly
/// and through the group, arrives twice. Of two actions that drive the same property, the older is stopped.
/// Once it is destroyed, every operation is harmless and it knows no action.
class ActionPlayer : public platform::EventDispatcher, public virtual foundation::ISleepWakeupDestroy {
public:
    static constexpr Easing defaultEasingMethod = easing::None::easeIn;

    /// Makes a new parser. The actions of the one before are destroyed and forgotten.
    void setDefaults(ActionDefaults defaults = {});
    /// Null before `setDefaults` and after `destroy`.
    [[nodiscard]] const Ref<ActionXMLParser>& getXMLParser() const { return _parser; }
    /// Parses the children of an actions element and registers every action made, the nested ones too.
    void parseXML(const platform::Xml& actions);
    void registerCustomParseXML(const CustomParser& parser);
    void unregisterCustomParseXML(const CustomParser& parser);

    /// The first action of an id stays registered. One built in code remains its maker's to destroy.
    void registerAction(const Ref<IAction>& action);
    /// Removes whichever action holds the key's id.
    void unregisterAction(const ActionKey& key);
    [[nodiscard]] bool isActionRegistered(const ActionKey& key) const;
    void clearRegisteredActions() { _registeredActions.clear(); }
    /// Null when the id, or that very object, is not registered.
    [[nodiscard]] Ref<IAction> getAction(const ActionKey& key) const;

    /// Gives the action; for one that is not registered, a warning and null.
    Ref<IAction> startAction(const ActionKey& key, StartOptions options = {});
    Ref<IAction> stopAction(const ActionKey& key, StopOptions options = {});
    /// A paused action counts as started; one that is not registered does not.
    [[nodiscard]] bool isActionStarted(const ActionKey& key) const;

    /// Pauses the actions that are running now. Deferred calls are still made.
    void sleep() override;
    void wakeup() override;
    /// Makes the deferred calls, stops every action, and destroys those that it parsed.
    void destroy() override;

    [[nodiscard]] static std::string toString() { return "[ActionPlayer]"; }

private:
    using Actions = std::vector<Ref<IAction>>;

    struct Started {
        Ref<IAction> action;
        IUpdatable* updatable = nullptr;
    };

    struct DeferredCall {
        Ref<IAction> action;
        bool starts = false;
    };

    struct Claim {
        const platform::Object* target = nullptr;
        std::string property;
        Ref<IAction> holder;
    };

    enum class Life { Alive, Closing, Destroyed };

    void destroyParser();
    void listenForStart(IAction& action);
    void defer(DeferredCall call);
    void callLaterHandler();
    void update();

    void onActionStarted(const ActionEvent& event);
    void onActionCompleted(const ActionEvent& event);
    void tellOthers(const ActionEvent& event);
    void listenTo(IAction& action);
    [[nodiscard]] bool isInStartedList(const Ref<IAction>& action) const;
    void addStartedAction(const Ref<IAction>& action);
    void removeStartedAction(const Ref<IAction>& action);
    void claimTargets(const Ref<IAction>& action);
    /// Every action that the player follows, the newest first.
    [[nodiscard]] Actions runningActions() const;

    std::map<std::string, Ref<IAction>, std::less<>> _registeredActions;
    Ref<ActionXMLParser> _parser;
    /// The oldest first. It does not change during the walk, which only notes who comes and goes.
    std::vector<Started> _startedActions;
    Actions _toBeAdded;
    Actions _toBeRemoved;
    std::vector<Claim> _claims;
    /// The calls for the next frame, and those of this frame that have not been made yet.
    std::deque<DeferredCall> _queuedCalls;
    std::deque<DeferredCall> _dueCalls;
    int _updatablesCount = 0;
    bool _walking = false;
    bool _sleeping = false;
    Life _life = Life::Alive;
};

} // namespace zorbel::actions
