// Small animations that need no action player: an `AnimationManager` advances them.
#pragma once

#include "actions/animation/Path.h"
#include "actions/clip/ClipActions.h"
#include "actions/motion/DisplayProperty.h"

namespace zorbel::actions {

/// Takes the elapsed time, the duration, the change and the begin value: not the order of an `Easing`.
using Transition = double (*)(double t, double d, double c, double b);

namespace Transitions {

template <Easing Equation>
double of(double t, double d, double c, double b) {
    return Equation(t, b, c, d);
}

inline constexpr Transition linear = of<easing::None::easeIn>;
inline constexpr Transition quadIn = of<easing::Quad::easeIn>;
inline constexpr Transition quadOut = of<easing::Quad::easeOut>;
inline constexpr Transition quadInOut = of<easing::Quad::easeInOut>;
inline constexpr Transition bounce = of<easing::Bounce::easeOut>;
inline constexpr Transition DEFAULT_TRANSITION = linear;

} // namespace Transitions

struct AnimationOptions {
    Transition transition = Transitions::DEFAULT_TRANSITION;
    /// Called after the last cycle.
    std::function<void()> onComplete;
    /// 0 is endless for a clip and a path, and a single cycle for a move and a property.
    unsigned loops = 1;
};

class Animation : public virtual foundation::ISleepWakeupDestroy {
public:
    /// Null once destroyed.
    [[nodiscard]] const Ref<platform::DisplayObject>& target() const { return _target; }

    /// Shows the next frame, and says whether the animation goes on.
    bool update();
    /// The same animation, beginning now and from the target as it is now.
    [[nodiscard]] virtual Ref<Animation> clone() const = 0;

    void sleep() override {}
    void wakeup() override {}
    void destroy() final;

protected:
    Animation(Ref<platform::DisplayObject> target, AnimationOptions options);

    /// Shows where the cycle has got to; false, and nothing shown, when it is over.
    [[nodiscard]] virtual bool advance() = 0;
    virtual void rewind() = 0;
    virtual void showEnd() = 0;

    [[nodiscard]] const AnimationOptions& options() const { return _options; }

private:
    Ref<platform::DisplayObject> _target;
    AnimationOptions _options;
};

/// Steps a clip through a range of frames, one step a frame, backwards when the end comes first.
class MovieClipAnimation final : public Animation {
public:
    /// A start that the clip lacks is its first frame, and such an end its last.
    explicit MovieClipAnimation(const Ref<platform::MovieClip>& clip, FrameValue startFrame = {},
                                FrameValue endFrame = {}, AnimationOptions options = {});

    [[nodiscard]] Ref<Animation> clone() const override;

private:
    [[nodiscard]] bool advance() override;
    void rewind() override;
    void showEnd() override;
    [[nodiscard]] Ref<platform::MovieClip> clip() const;

    int _startFrame = 1;
    int _endFrame = 1;
    int _step = 0;
};

/// An animation whose cycle lasts a time on the clock, from its making on and not counting sleep.
class TimedAnimation : public Animation {
public:
    void sleep() final;
    void wakeup() final;

protected:
    TimedAnimation(Ref<platform::DisplayObject> target, platform::Milliseconds duration, AnimationOptions options);

    /// The share is 0 at the start and 1 at the end, with the transition applied.
    virtual void show(double share) = 0;
    [[nodiscard]] platform::Milliseconds duration() const { return _duration; }

private:
    [[nodiscard]] bool advance() final;
    void rewind() final;
    void showEnd() final { show(1); }

    platform::Milliseconds _duration;
    platform::Milliseconds _startTime;
    std::optional<platform::Milliseconds> _elapsedOnSleep;
};

class MoveAnimation final : public TimedAnimation {
public:
    MoveAnimation(const Ref<platform::DisplayObject>& target, platform::Point endPoint, platform::Milliseconds duration,
                  AnimationOptions options = {});

    [[nodiscard]] Ref<Animation> clone() const override;

private:
    void show(double share) override;

    platform::Point _start;
    platform::Point _end;
};

class PropertyAnimation final : public TimedAnimation {
public:
    PropertyAnimation(const Ref<platform::DisplayObject>& target, std::string_view property, double endValue,
                      platform::Milliseconds duration, AnimationOptions options = {});

    [[nodiscard]] Ref<Animation> clone() const override;

private:
    void show(double share) override;

    const DisplayProperty* _property;
    double _start = 0;
    double _end;
};

class PathAnimation final : public TimedAnimation {
public:
    /// Puts the target at the path's start.
    PathAnimation(const Ref<platform::DisplayObject>& target, Path path, platform::Milliseconds duration,
                  AnimationOptions options = {});

    [[nodiscard]] Ref<Animation> clone() const override;

private:
    void show(double share) override;

    Path _path;
};

} // namespace zorbel::actions
