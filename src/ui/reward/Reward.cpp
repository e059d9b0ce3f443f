/*
 * Steps an animation forward by one frame per beacon call and puts the reward's clip into the
 * placeholder inside it. init makes both clips, start adds the animation to the container, and
 * render does the rest. _animationStarted lets wakeup resume after a sleep, but not before start
 * or after the end.
 */
#include "ui/reward/Reward.h"

#include "actions/EnterFrameBeacon.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"
#include "sound/SoundManager.h"

namespace zorbel::ui {

using namespace platform;
using actions::EnterFrameBeacon;
using engine::GameEngineFacade;

namespace {

constexpr int IN_PLACE_FRAME = 51;

Ref<MovieClip> stoppedClip(const Ref<ApplicationDomain>& domain, std::string_view className) {
    auto clip = foundation::MovieClipHelpers::createFromAppDom(domain, className);
    if (!clip) {
        throw ArgumentError("The class [" + std::string(className) + "] is no timeline clip!");
    }
    // Stopped so that render alone moves the timeline on.
    clip->gotoAndStop(1);
    return clip;
}

} // namespace

void Reward::init(Ref<DisplayObjectContainer> container, const Ref<ApplicationDomain>& domain,
                  std::string_view rewardClassName) {
    _rewardAnimation = stoppedClip(domain, REWARD_ANIMATION_LINKAGE);
    _rewardMC = stoppedClip(domain, rewardClassName);
    // Stored last: if either clip cannot be made, the container stays null and start does nothing.
    _container = std::move(container);
}

void Reward::start() {
    if (!_container) {
        return;
    }
    // Set before wakeup, which adds the callback only when this is true.
    _animationStarted = true;
    _container->addChild(_rewardAnimation);
    wakeup();
    GameEngineFacade::getInstance().soundManager()->playSFX("aparitie_reward");
}

void Reward::sleep() {
    EnterFrameBeacon::getInstance().removeCallback(this, &Reward::render);
}

void Reward::wakeup() {
    if (_animationStarted) {
        EnterFrameBeacon::getInstance().addCallback(this, &Reward::render);
    }
}

void Reward::destroy() {
    sleep();
    _animationStarted = false;
    _container.reset();
    for (const auto& clip : {std::exchange(_rewardMC, nullptr), std::exchange(_rewardAnimation, nullptr)}) {
        if (clip) {
            foundation::MovieClipHelpers::removeFromParent(clip);
        }
    }
}

void Reward::render() {
    // This local reference keeps the clip alive for the whole call, even if a listener destroys
    // the reward.
    const auto animation = _rewardAnimation;
    if (!animation) {
        return;
    }
    // Checked before the step, so the last frame is shown for one call before the end is
    // announced.
    if (animation->currentFrame() == animation->totalFrames()) {
        _animationStarted = false;
        GameEngineFacade::getInstance().sendNotification(ANIMATION_DONE, refTo(this));
        return;
    }
    animation->nextFrame();
    // The parent check moves the clip only when the placeholder appears or is replaced by another
    // object, not on each frame.
    if (const auto holder = animation->member<DisplayObjectContainer>("rewardPh");
        holder && _rewardMC->parent() != holder) {
        holder->removeChildren();
        holder->addChild(_rewardMC);
    }
    // Starting from frame 1, the 50th call gets here. An animation with fewer than 51 frames does
    // not send this.
    if (animation->currentFrame() == IN_PLACE_FRAME) {
        GameEngineFacade::getInstance().sendNotification(REWARD_IN_PLACE, refTo(this));
    }
}

} // namespace zorbel::ui
