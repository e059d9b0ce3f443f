// The contract of every scripted action: an id, three states, cycles, and the events between them.
#pragma once

#include "actions/core/ActionEvent.h"
#include "actions/core/Repeater.h"
#include "actions/easing/Easing.h"
#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Clock.h"
#include "platform/core/EventDispatcher.h"

namespace zorbel::actions {

class ActionDescription;
class ActionXMLParser;

enum class ActionStates { STARTED = 1, STOPPED = 2, PAUSED = 3 };

/// An action that its player calls on every frame.
class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    virtual void update(platform::Milliseconds frameTime) = 0;
};

/// Properties of one object that an action drives.
struct OverlappableTarget {
    const platform::Object* target = nullptr;
    std::vector<std::string> activeProperties;
};

/// An action that must give way when a newer one of the same player drives a property that it drives.
class IOverlappable {
public:
    virtual ~IOverlappable() = default;
    [[nodiscard]] virtual std::vector<OverlappableTarget> getActiveTargets() const = 0;
    [[nodiscard]] virtual bool isHandling(const std::vector<std::string>& propertyNames) const = 0;
    virtual void releaseHandling() = 0;
};

/// Runs the start, stop, pause and cycle protocol; a kind of action fills in the protected steps.
/// Any event may stop, restart or destroy the action that sends it.
class AbstractAction : public platform::EventDispatcher, public virtual foundation::ISleepWakeupDestroy {
public:
    /// The id given, or a number when that was empty or "null".
    [[nodiscard]] const std::string& getID() const { return _id; }
    [[nodiscard]] ActionStates getState() const { return _state; }
    [[nodiscard]] bool isStopped() const { return _state == ActionStates::STOPPED; }
    /// How often the action has ended. Whoever starts it notes this, to tell that run's end from the late news of an
    /// earlier one: a listener of an end may start the action again before the other listeners have heard.
    [[nodiscard]] unsigned endCount() const { return _endCount; }
    [[nodiscard]] Repeater& getRepeater() { return _repeater; }
    /// Ignored unless the action is stopped, and for a function that is null or throws.
    void setEasing(Easing easing);

    /// Throws unless the action is stopped. A destroyed action does not start.
    void start();
    void stop() { finish(ActionEvent::STOPPED); }
    virtual void pause();
    virtual void resume();
    /// Stops, and returns what the action drives to its start.
    virtual void reset() { stop(); }
    /// Throws, except in the kinds of action that can skip.
    virtual void skipTo(double position);

    void sleep() override { pause(); }
    void wakeup() override { resume(); }
    void destroy() final;

    [[nodiscard]] virtual std::string toString() const = 0;

protected:
    /// Loops of 0 or less mean endless.
    explicit AbstractAction(std::string_view id, int loops = 1);

    /// Answers a start while the action runs.
    virtual void refuseStart() const;
    /// Comes before the start is announced; throwing here leaves the action stopped.
    virtual void prepare() {}
    /// Begins the first cycle, or a later one for `runCycle`.
    virtual void beginCycle() = 0;
    /// Lets go of what the action drives, however it ends. The state is `STOPPED` by then.
    virtual void halt() {}
    virtual void onPause() {}
    virtual void onResume() {}
    /// Drops what the action refers to, once it is destroyed.
    virtual void release() {}

    /// Ends a running action with an event of that type.
    void finish(std::string_view type);
    void runCycle();
    /// Counts the cycle that has ended. Says whether another follows; when none does, the action completes.
    [[nodiscard]] bool countCycle();
    /// Counts the cycle and announces the next. Says whether the action is still to begin it.
    [[nodiscard]] bool loopOrComplete();
    /// Sends one of the action's own events; false when a listener vetoed it.
    bool announce(std::string_view type);
    /// Passes on the event of an inner action.
    void forward(const ActionEvent& event);

    /// Changes whenever the action starts, ends or goes through `runCycle`. Note it before a call out, and go on
    /// afterwards only if it is the same.
    [[nodiscard]] unsigned epoch() const { return _epoch; }
    [[nodiscard]] bool isFirstCycle() const { return _repeater.currentCycle() == 0; }
    [[nodiscard]] Easing getEasing() const { return _easing; }
    /// Throws an `IllegalOperationError` with the message unless the action is stopped.
    void requireStopped(std::string_view message) const;
    /// What clip, motion and group actions say when they refuse a start.
    [[nodiscard]] std::string describeRefusal() const;
    void logDebug(std::string_view message) const;
    void logWarning(std::string_view message) const;

private:
    std::string _id;
    ActionStates _state = ActionStates::STOPPED;
    Easing _easing;
    Repeater _repeater;
    unsigned _epoch = 0;
    unsigned _endCount = 0;
    int _nestedCycles = 0;
    bool _begun = false;
    bool _destroyed = false;
};

} // namespace zorbel::actions
