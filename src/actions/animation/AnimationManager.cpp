/*
 * Runs a list of animations from the runtime's frame event, listening only while it is awake,
 * knows a stage and has something to animate. setTicking alone decides this, so adding, removing,
 * sleep, wakeup and destroy all go through it.
 */
#include "actions/animation/AnimationManager.h"

#include "platform/core/Runtime.h"
#include "platform/display/DisplayObject.h"

#include <algorithm>

namespace zorbel::actions {

using namespace platform;

void AnimationManager::addAnimation(const Ref<Animation>& animation) {
    if (animation && animation->target()) {
        // Checked at adding only: a target that reaches a stage later starts nothing until an
        // animation is added whose target has one.
        _knowsStage = _knowsStage || animation->target()->stage() != nullptr;
        _animations.push_back(animation);
        setTicking(true);
    }
}

void AnimationManager::removeAnimation(const Ref<Animation>& animation) {
    if (const auto found = std::ranges::find(_animations, animation); found != _animations.end()) {
        animation->destroy();
        _animations.erase(found);
        // Passing the present state lets an emptied list stop the ticking without waking a
        // sleeping manager.
        setTicking(_ticking);
    }
}

Ref<Animation> AnimationManager::play(const Ref<MovieClip>& clip, FrameValue startFrame, FrameValue endFrame,
                                      AnimationOptions options) {
    return added(create<MovieClipAnimation>(clip, std::move(startFrame), std::move(endFrame), std::move(options)));
}

Ref<Animation> AnimationManager::move(const Ref<DisplayObject>& target, Point endPoint, Milliseconds duration,
                                      AnimationOptions options) {
    return added(create<MoveAnimation>(target, endPoint, duration, std::move(options)));
}

Ref<Animation> AnimationManager::path(const Ref<DisplayObject>& target, Path route, Milliseconds duration,
                                      AnimationOptions options) {
    return added(create<PathAnimation>(target, std::move(route), duration, std::move(options)));
}

void AnimationManager::sleep() {
    setTicking(false);
    std::ranges::for_each(_animations, &Animation::sleep);
}

void AnimationManager::wakeup() {
    setTicking(true);
    std::ranges::for_each(_animations, &Animation::wakeup);
}

void AnimationManager::destroy() {
    setTicking(false);
    // The list is emptied first, so nothing reached from a destroy finds the old animations in it.
    std::ranges::for_each(std::exchange(_animations, {}), &Animation::destroy);
}

Ref<Animation> AnimationManager::added(Ref<Animation> animation) {
    addAnimation(animation);
    return animation;
}

void AnimationManager::setTicking(bool on) {
    _ticking = on && _knowsStage && !_animations.empty();
    if (auto& frames = Runtime::current().frames(); _ticking) {
        // Reached on every add while ticking; registering the same listener again counts once.
        frames.addEventListener(Event::ENTER_FRAME, this, &AnimationManager::onFrame);
    } else {
        frames.removeEventListeners(this);
    }
}

void AnimationManager::onFrame() {
    // A copy is walked because removals and completion handlers change the list. An animation
    // removed meanwhile has lost its target, so its update just returns false.
    for (const auto& animation : std::vector(_animations)) {
        bool goesOn = !_ticking; // a completion handler may have put the manager to sleep, or destroyed it
        guarded([&] { goesOn = goesOn || animation->update(); });
        if (!goesOn) {
            removeAnimation(animation);
        }
    }
}

} // namespace zorbel::actions
