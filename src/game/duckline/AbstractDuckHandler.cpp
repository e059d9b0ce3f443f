/*
 * Turns the end of each animation into a notification or a return to idling, so that the listeners
 * can move the game on.
 */
#include "game/duckline/AbstractDuckHandler.h"

#include "game/core/Voices.h"

namespace zorbel::game {

using namespace platform;
using namespace actions;

const Ref<MovieClip>& AbstractDuckHandler::getNewGraphics() {
    holder()->parent()->addChild(holder());
    return _duckMC;
}

void AbstractDuckHandler::right() {
    // Cleared before the animation starts, so a tap during the cheering already counts as one on a
    // found duck.
    _active = false;
    NumberedDuck::right();
}

void AbstractDuckHandler::show() {
    perform(_showAction);
    _duckMC->setVisible(true);
}

void AbstractDuckHandler::startAction(const ActionKey& action) {
    stopAllActions();
    _scene.restart(action);
}

void AbstractDuckHandler::onActionComplete(const ActionEvent& event) {
    const auto& action = event.action();
    if (action == _hideAction) {
        announce(DUCK_HIDEN);
    } else if (action == _wrongAction || action == _hintAction) {
        idle();
    } else if (action == _rightAction || action == _showAction) {
        // Idling comes before the announcement, so it cannot replace an action that a listener
        // starts in answer.
        idle();
        announce(action == _rightAction ? RIGHT_ANIM_FINISHED : DUCK_APPEARED);
    } else {
        onStepComplete(*action);
    }
}

void AbstractDuckHandler::onStepComplete(const IAction& step) {
    // For duck 4 this is the step "success41".
    if (step.getID() == numbered("success", getIndex()) + "1") {
        announce(PLACE_DUCK);
    } else if (step.getID() == numbered("hint", getIndex()) + "Once") {
        _duckMC->gotoAndStop("dive");
    }
    // The step may have brought a frame whose number field still shows something else.
    checkDuckNumber();
    splashAfter(step);
}

} // namespace zorbel::game
