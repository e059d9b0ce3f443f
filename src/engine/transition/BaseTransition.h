// The base of every transition, and the three that show nothing.
#pragma once

#include "engine/transition/ITransition.h"
#include "platform/core/Runtime.h"

namespace zorbel::platform {
class MovieClip;
} // namespace zorbel::platform

namespace zorbel::engine {

/// A subclass fills in the hooks, and ends its play by calling `stop`.
class BaseTransition : public ITransition {
public:
    explicit BaseTransition(std::string_view id);

    void init(const Ref<platform::DisplayObject>& display) override;
    void start() override;
    void stop() override;
    void reset() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    [[nodiscard]] const std::string& getID() const override { return _id; }
    [[nodiscard]] bool getIsInitialized() const override { return _isInitialized; }
    [[nodiscard]] bool getIsPlaying() const override { return _isPlaying; }
    [[nodiscard]] Ref<platform::DisplayObject> getTransitionDisplayObject() override;
    void setProgress(double /*progress*/) override {}

protected:
    virtual void startTransition() {}
    virtual void stopTransition() {}
    virtual void pauseTransition() {}
    virtual void resumeTransition() {}
    /// Rewinds the clip.
    virtual void resetTransition();

    Ref<platform::MovieClip> _transitionMC;

private:
    bool dispatchTransitionEvent(std::string_view action);

    bool _isPlaying = false;
    bool _isInitialized = false;
    std::string _id;
};

/// Ends after a time, not counting sleep.
class IntervalTransition : public BaseTransition {
public:
    explicit IntervalTransition(std::string_view id, platform::Milliseconds delay = platform::Milliseconds(500));

    /// Ignored while playing, and when negative.
    void setDelay(platform::Milliseconds delay);

protected:
    void startTransition() override;
    void stopTransition() override { _timeout.cancel(); }
    void pauseTransition() override;
    void resumeTransition() override;
    void resetTransition() override { _timeout.cancel(); }

private:
    platform::Milliseconds _delay{};
    /// The time played before the last pause.
    platform::Milliseconds _pauseDelay{};
    platform::Milliseconds _startTime{};
    platform::Timeout _timeout;
};

/// Ends on a later turn of the loop, never inside its start.
class InstantaneousTransition : public IntervalTransition {
public:
    explicit InstantaneousTransition(std::string_view id) : IntervalTransition(id, platform::Milliseconds::zero()) {}
};

/// Plays until it is stopped.
class InfiniteTransition : public BaseTransition {
public:
    using BaseTransition::BaseTransition;
};

} // namespace zorbel::engine
