// Shows the reward that a child has earned, riding in an animation that is laid over a container.
#pragma once

#include "foundation/interfaces/Lifecycle.h"

#include <string_view>

namespace zorbel::platform {
class ApplicationDomain;
class DisplayObjectContainer;
class MovieClip;
} // namespace zorbel::platform

namespace zorbel::ui {

/// Sends its two notifications through the engine facade, with itself as the body.
class Reward final : public virtual foundation::IRunnable {
public:
    /// Sent on every frame from the animation's end until the reward is destroyed or put to sleep.
    static constexpr std::string_view ANIMATION_DONE = "REWARD_ANIMATION_DONE";
    static constexpr std::string_view REWARD_IN_PLACE = "REWARD_IN_PLACE";
    static constexpr std::string_view REWARD_ANIMATION_LINKAGE = "mc_reward_animation";

    /// Makes the animation and the reward's clip from the domain; throws when it lacks either.
    void init(Ref<platform::DisplayObjectContainer> container, const Ref<platform::ApplicationDomain>& domain,
              std::string_view rewardClassName);
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    void render();

    Ref<platform::DisplayObjectContainer> _container;
    Ref<platform::MovieClip> _rewardAnimation;
    Ref<platform::MovieClip> _rewardMC;
    bool _animationStarted = false;
};

} // namespace zorbel::ui
