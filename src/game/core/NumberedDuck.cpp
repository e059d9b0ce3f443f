/*
 * Drives one duck from its logic element: finds its clip, gathers its actions and switches between
 * them. Each switch first stops every gathered action and drops its listeners, so that no two
 * poses run together and no earlier action calls back. `checkDuckNumber` is called again after
 * each change of pose made here.
 */
#include "game/core/NumberedDuck.h"

#include "engine/GameEngineFacade.h"
#include "platform/core/Errors.h"
#include "platform/core/Numbers.h"
#include "sound/SoundManager.h"
#include "ui/interactive/AInteractive.h"

#include <fmt/core.h>

namespace zorbel::game {

using namespace platform;
using namespace actions;
using ui::AInteractiveEvent;

void NumberedDuck::init(const Scene& scene, const Xml& element) {
    _scene = scene;
    _index = toInt(element.attribute(_numberAttribute));
    _duckAInt = create<ui::AInteractive>();
    _duckAInt->init(scene.graphics, element.child("aInt"));
    _duckMC = refCast<MovieClip>(_duckAInt->getTarget());
    // Later methods use `_duckMC` unchecked, so setup must stop here without a clip.
    if (!_duckMC) {
        throw Error(fmt::format("The level's movie has no duck [{}]", element.child("aInt").attribute("target")));
    }
    _idleAction = adopt(element, "idleAction");
    _wrongAction = adopt(element, "wrongAction");
    _rightAction = adopt(element, "rightAction");
    _successAllAction = adopt(element, "successAllAction");
    _hintAction = adopt(element, "hintAction");
    _hideAction = adopt(element, "hideAction");
    _endAction = adopt(element, "endAction");
    parseLogicXML(element);
    _duckMC->gotoAndStop(1);
    checkDuckNumber();
}

void NumberedDuck::start() {
    _duckMC->setButtonMode(true);
    _duckAInt->addEventListener(AInteractiveEvent::A_INTERACTIVE_EVENT, this, &NumberedDuck::onInteraction);
    _duckAInt->start();
    idle();
}

void NumberedDuck::destroy() {
    _duckAInt->removeEventListeners(this);
    _duckAInt->destroy();
    stopAllActions();
    // Cleared only after the stop, which finds the actions through this list.
    _actions.clear();
    _duckMC->setGlow(std::nullopt);
}

void NumberedDuck::removeInteraction() {
    _duckAInt->sleep();
}

void NumberedDuck::addInteraction() {
    _duckAInt->wakeup();
}

void NumberedDuck::idle() {
    // A loop already running is left alone, so repeated calls do not set it back to its start.
    if (_idleAction->isStopped()) {
        stopAllActions();
        // The loop opens with a wait, which is not to be spent in the middle of some other pose.
        _duckMC->gotoAndStop(1);
        checkDuckNumber();
        _scene.restart(_idleAction);
    }
}

void NumberedDuck::successAll() {
    stopAllActions();
    // Added after `stopAllActions`, which would otherwise remove this listener and leave the duck
    // without its return to idling.
    _successAllAction->addEventListener(ActionEvent::COMPLETE, this, &NumberedDuck::idle);
    _scene.restart(_successAllAction);
    checkDuckNumber();
}

void NumberedDuck::unhighlight() {
    // Only a running hint is cut short; any other action plays on.
    if (!_hintAction->isStopped()) {
        idle();
    }
}

void NumberedDuck::stopAllActions() {
    for (const auto& action : _actions) {
        // Listeners go before the stop, so an end reported by `stop` cannot set off the next
        // action.
        action->removeEventListeners(this);
        action->stop();
    }
}

Ref<IAction> NumberedDuck::adopt(const Xml& element, std::string_view attribute) {
    // An action has to be fetched through here to be in the list that `stopAllActions` goes
    // through.
    return _actions.emplace_back(_scene.action(element.attribute(attribute)));
}

void NumberedDuck::perform(const Ref<IAction>& action, StartOptions options) {
    stopAllActions();
    action->addEventListener(ActionEvent::STARTED, this, &NumberedDuck::checkDuckNumber);
    action->addEventListener(ActionEvent::COMPLETE, this, &NumberedDuck::onActionComplete);
    _scene.actionPlayer->startAction(action, options);
    checkDuckNumber();
}

void NumberedDuck::splashAfter(const IAction& action) {
    constexpr double VOLUME = 0.2;

    // The id decides: one such as "jumpOnce" splashes, "jumpLoop" does not. The match is
    // case-sensitive and may lie anywhere in the id.
    if (action.getID().find("Once") != std::string::npos) {
        engine::GameEngineFacade::getInstance().soundManager()->playSFX("splash", {.volume = VOLUME});
    }
}

void NumberedDuck::onInteraction(const AInteractiveEvent& event) {
    if (event.isClick()) {
        // Stopped before `onClick`, so no later listener gets the same click.
        event.getMouseEvent().stopImmediatePropagation();
        onClick();
    }
}

std::vector<Xml> duckElements(const Scene& scene, int count) {
    auto elements = scene.logic.children("ducks/duck");
    // A wrong count fails here, while the level is being built: 5 listed ducks where 6 are
    // expected throw.
    if (std::ssize(elements) != count) {
        throw Error(fmt::format("The level's logic file lists {} ducks, not {}", elements.size(), count));
    }
    return elements;
}

} // namespace zorbel::game
