/*
 * Builds the map from the scene's XML, greets the child, celebrates a level won just now and opens
 * the doors earned so far. `begin` runs its steps in a fixed order, because `celebrate` sets
 * `_levelJustFinished` and `openDoors` reads it. The reward's animation and the greeting voice run
 * side by side, and two flags let the later of them announce the new door. Doors and the page
 * slide report back through notifications: a tapped door leaves for its level, and the slide asks
 * for doors to be closed or opened.
 */
#include "game/intro/IntroLevelMediator.h"

#include "analytics/tracking/GameTracker.h"
#include "engine/Document.h"
#include "foundation/consts/GameEngineConsts.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/utils/IdleManager.h"
#include "game/core/GameHelper.h"
#include "game/core/LogicConsts.h"
#include "game/core/SoundIDs.h"
#include "game/intro/Gateway.h"
#include "game/intro/TransitionMediator.h"
#include "platform/mvc/Facade.h"
#include "sound/SoundManager.h"
#include "ui/reward/Reward.h"

#include <algorithm>

namespace zorbel::game {

using namespace platform;
using namespace foundation;
using namespace SoundIDs;
using ui::Reward;

namespace {

/// The levels of the first page, which are also those that bring a reward.
constexpr int FIRST_PAGE_LEVELS = GameHelper::DEFAULT_LEVEL_COUNT;
constexpr int LAST_LEVEL = GameHelper::RO_LANG_LEVEL_COUNT;

GameHelper& progress() {
    return GameHelper::getInstance();
}

} // namespace

IntroLevelMediator::Shell& IntroLevelMediator::shell() {
    return instance<Shell>();
}

IntroLevelMediator::IntroLevelMediator(Ref<Sprite> view)
    : GameScreen(LogicConsts::INTRO_LEVEL, "intro", std::move(view)) {}

void IntroLevelMediator::setUp() {
    progress().loadProgress(language());
    _levelJustFinished = 0;
    _rewardAnimationDone = _rewardVoiceDone = false;
    MovieClipHelpers::removeMouseInteraction(_scene.graphics);
    // The art is the same object at every visit, so the map opens on the page that was shown last.
    if (!hasSecondPage()) {
        // Has to precede the page slide's `init`, which takes the current x as the page being
        // shown.
        _scene.graphics->setX(0);
    }
    // Doors are kept in the order of the XML, and `openDoorAfter` uses the level as an index, so
    // this order decides which win opens which door.
    for (const auto& element : _scene.logic.children("gateways/gateway")) {
        const auto gateway = create<Gateway>();
        gateway->init(_scene, element);
        _gateways.push_back(gateway);
    }
    _idleManager = _scene.createIdleWatcher();
    _idleManager->addEventListener(IdleEvent::IDLE, this, &IntroLevelMediator::onIdle);
    loadPackageSounds(std::string(GameEngineConsts::GLOBAL_PACKAGE_NAME) + ".SFX");

    const auto pageSlide = create<TransitionMediator>();
    pageSlide->init(_scene);
    facade().registerMediator(pageSlide);
    _pageSlide = pageSlide;
}

void IntroLevelMediator::begin() {
    greet();
    celebrate();
    _pageSlide->start();
    openDoors();
    progress().setLevel(0);
    progress().increaseLevelSessionCount(language(), 0);
}

void IntroLevelMediator::onSleep() {
    _idleManager->sleep();
    if (_reward) {
        _reward->sleep();
    } else {
        std::ranges::for_each(_gateways, &Gateway::sleep);
    }
    _pageSlide->sleep();
}

void IntroLevelMediator::onWakeup() {
    _idleManager->wakeup();
    if (_reward) {
        _reward->wakeup();
    } else {
        std::ranges::for_each(_gateways, &Gateway::wakeup);
    }
    _pageSlide->wakeup();
}

void IntroLevelMediator::tearDown() {
    // The list is emptied before the doors are destroyed, so nothing that runs meanwhile can reach
    // a destroyed door through it.
    std::ranges::for_each(std::exchange(_gateways, {}), &Gateway::destroy);
    dispose(_idleManager);
    dispose(_reward);
    facade().removeMediator(TransitionMediator::MEDIATOR_NAME);
    dispose(_pageSlide);
    if (_scene.graphics) {
        MovieClipHelpers::gotoAndStopRecursive(_scene.graphics);
    }
}

std::vector<std::string_view> IntroLevelMediator::ownInterests() const {
    return {GATEWAY_CLICKED,      Reward::ANIMATION_DONE, Reward::REWARD_IN_PLACE,
            ENABLE_LEFT_GATEWAYS, ENABLE_RIGHT_GATEWAYS,  DISABLE_GATEWAYS};
}

void IntroLevelMediator::onNotification(const Notification& notification) {
    const std::string& name = notification.name;
    if (const auto gateway = notification.body.object<Gateway>(); gateway && name == GATEWAY_CLICKED) {
        leaveFor(gateway->getID());
    } else if (name == Reward::ANIMATION_DONE) {
        onRewardAnimationDone();
    } else if (name == Reward::REWARD_IN_PLACE) {
        _soundManager->playSFX("magie_reward");
    } else if (name == ENABLE_LEFT_GATEWAYS) {
        for (int level = 0; level < FIRST_PAGE_LEVELS; ++level) {
            openDoorAfter(level);
        }
    } else if (name == ENABLE_RIGHT_GATEWAYS) {
        // Unlike the doors of page 1, which all open, each door here needs its own win: index 4,
        // say, opens only if level 4 has been won.
        for (int level = FIRST_PAGE_LEVELS; level < LAST_LEVEL; ++level) {
            if (progress().getLevelSucces(level)) {
                openDoorAfter(level);
            }
        }
    } else if (name == DISABLE_GATEWAYS) {
        std::ranges::for_each(_gateways, &Gateway::disable);
    }
}

void IntroLevelMediator::onBack() {
    leaveFor(shell().levelId, shell().transitionCollectionId);
}

void IntroLevelMediator::greet() {
    const Id voice = progress().getIntroForLevel(0, language());
    // After the tutorial the idle watcher is woken by the callback; every other greeting wakes it
    // at once, at the end of this method.
    if (voice == LEVEL_0_TUTORIAL) {
        _voice->play(voice, weakCallback(this, &IntroLevelMediator::onTutorialEnd));
        return;
    }
    // This path leaves `_rewardVoiceDone` false, so the end of the reward's animation does not
    // announce the door again: `announceSecondPage` already does.
    if (voice == LEVEL_0_COMEBACK_WON_NOW_3 && hasSecondPage()) {
        _voice->play(voice, weakCallback(this, &IntroLevelMediator::announceSecondPage));
    } else if (voice == LEVEL_0_COMEBACK_WON_NOW_1 || voice == LEVEL_0_COMEBACK_WON_NOW_2) {
        _voice->play(voice, weakCallback(this, &IntroLevelMediator::onRewardVoiceEnd));
    } else {
        say(voice);
    }
    _idleManager->wakeup();
}

void IntroLevelMediator::onTutorialEnd() {
    _idleManager->wakeup();
}

void IntroLevelMediator::announceSecondPage() {
    sendNotification(TransitionMediator::INTRO_PAGE2);
    say(numbered("appear", FIRST_PAGE_LEVELS));
}

void IntroLevelMediator::onRewardVoiceEnd() {
    _rewardVoiceDone = true;
    if (_rewardAnimationDone) {
        announceDoor();
    }
}

void IntroLevelMediator::celebrate() {
    // Counting down without a break leaves the lowest level that qualifies: if 2 and 4 were both
    // finished just now, the result is 2. With none it stays 0. The last level is not asked about,
    // as no door follows it.
    for (int level = LAST_LEVEL - 1; level > 0; --level) {
        _levelJustFinished = progress().getLevelFinishedNow(level) ? level : _levelJustFinished;
    }
    if (_levelJustFinished > FIRST_PAGE_LEVELS) {
        openDoorAfter(_levelJustFinished, /*withEntry=*/true);
        announceDoor();
    } else if (_levelJustFinished > 0) {
        analytics::GameTracker::getInstance().trackLevelReward(_levelJustFinished);
        const auto rewards = _scene.logic.children("rewards/reward");
        // Rewards are listed from level 1 on, so level 2 takes `rewards[1]`. A level beyond the
        // list goes straight to what follows the animation, or its door would stay shut.
        if (_levelJustFinished > std::ssize(rewards)) {
            onRewardAnimationDone();
            return;
        }
        _reward = create<Reward>();
        _reward->init(_scene.graphics, engine::Document::appDom(),
                      rewards[_levelJustFinished - 1].attribute("linkageName"));
        _reward->start();
    }
}

void IntroLevelMediator::onRewardAnimationDone() {
    dispose(_reward);
    _rewardAnimationDone = true;
    // Whichever of voice and animation ends second makes the announcement; `onRewardVoiceEnd`
    // holds the mirror of this test. The door itself waits for the animation alone.
    if (_rewardVoiceDone) {
        announceDoor();
    }
    openDoorAfter(_levelJustFinished, /*withEntry=*/true);
}

void IntroLevelMediator::announceDoor() const {
    // This can be reached from a voice callback while the map is already being left, hence the
    // check.
    if (!isLeaving()) {
        say(numbered("appear", _levelJustFinished));
    }
}

void IntroLevelMediator::openDoors() {
    // The door after a first win opens later, with its entry animation.
    const auto isEarned = [&](int level) { return progress().getLevelSucces(level) && level != _levelJustFinished; };
    for (int level = 0; level < LAST_LEVEL; ++level) {
        if (level == 0 || isEarned(level)) {
            openDoorAfter(level);
        }
    }
    // When the last level of page 1 has only just been won, `isEarned` is false for it, so the
    // button to page 2 is not offered here. `announceSecondPage` brings it in once the voice has
    // ended.
    if (!hasSecondPage() || !isEarned(FIRST_PAGE_LEVELS)) {
        return;
    }
    if (!_pageSlide->isOnFirstPage()) {
        sendNotification(TransitionMediator::INTRO_PAGE1);
    } else if (std::ssize(_gateways) > FIRST_PAGE_LEVELS) {
        // The loop above has just opened this door, the first one of page 2. It closes again until
        // the slide arrives there and sends `ENABLE_RIGHT_GATEWAYS`.
        _gateways[FIRST_PAGE_LEVELS]->disable();
        sendNotification(TransitionMediator::INTRO_PAGE2);
    }
}

// The list counts from 0, so winning level 2 opens index 2, the third door, and level 0 opens the
// first. A level with no door after it is ignored.
void IntroLevelMediator::openDoorAfter(int level, bool withEntry) {
    if (level < std::ssize(_gateways)) {
        _gateways[level]->enable(withEntry);
    }
}

void IntroLevelMediator::onIdle() { // NOLINT(readability-convert-member-functions-to-static): a listener
    say(progress().getIdle(0));
}

bool IntroLevelMediator::hasSecondPage() const {
    return language() == GameHelper::RO_LANG;
}

} // namespace zorbel::game
