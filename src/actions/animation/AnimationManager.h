// Advances a list of animations on every frame, and destroys each when it ends.
#pragma once

#include "actions/animation/Animation.h"

namespace zorbel::platform {
class Stage;
}

namespace zorbel::actions {

/// Nothing moves until it knows a stage: the one given, or that of an added animation's target.
class AnimationManager final : public virtual foundation::ISleepWakeupDestroy {
public:
    explicit AnimationManager(const Ref<platform::Stage>& stage = nullptr) : _knowsStage(stage != nullptr) {}

    void addAnimation(const Ref<Animation>& animation);
    /// Destroys it too.
    void removeAnimation(const Ref<Animation>& animation);

    Ref<Animation> play(const Ref<platform::MovieClip>& clip, FrameValue startFrame = {}, FrameValue endFrame = {},
                        AnimationOptions options = {});
    Ref<Animation> move(const Ref<platform::DisplayObject>& target, platform::Point endPoint,
                        platform::Milliseconds duration, AnimationOptions options = {});
    Ref<Animation> path(const Ref<platform::DisplayObject>& target, Path route, platform::Milliseconds duration,
                        AnimationOptions options = {});

    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    Ref<Animation> added(Ref<Animation> animation);
    void setTicking(bool on);
    void onFrame();

    std::vector<Ref<Animation>> _animations;
    bool _knowsStage;
    bool _ticking = false;
};

} // namespace zorbel::actions
