/*
 * Takes one door from closed, after `init`, to open and back to closed through `disable`. `enable`
 * reaches `open` either directly or when the entry action completes, and `open` then listens for
 * taps, starts the idle action and wakes the element. `_isOpen` records the state, so that pausing
 * and waking the whole map leaves closed doors closed.
 */
#include "game/intro/Gateway.h"

#include "foundation/helpers/MovieClipHelpers.h"
#include "game/intro/IntroLevelMediator.h"
#include "ui/interactive/AInteractive.h"

namespace zorbel::game {

using namespace platform;
using actions::ActionEvent;
using ui::AInteractiveEvent;

void Gateway::init(const Scene& scene, const Xml& element) {
    _scene = scene;
    _id = element.attribute("ID");
    _introAction = scene.action(element.attribute("introAction"));
    _idleAction = scene.action(element.attribute("idleAction"));
    _element = create<ui::AInteractive>();
    _element->init(scene.graphics, element.child("aInt"));
    _door = refCast<MovieClip>(_element->getTarget());
    if (!_door) {
        throw Error("The map has no door for [" + _id + "]");
    }
    _door->setButtonMode(true);
    _door->gotoAndStop(1);
}

void Gateway::sleep() {
    _element->sleep();
    animateOrnament(*_door, false);
}

void Gateway::wakeup() {
    // A closed door ignores the call, so the map can wake all its doors after a pause without
    // opening those still to be earned.
    if (_isOpen) {
        _element->wakeup();
        animateOrnament(*_door, true);
    }
}

void Gateway::destroy() {
    _element->removeEventListeners(this);
    _element->destroy();
    _introAction->removeEventListeners(this);
    _introAction->stop();
    _idleAction->stop();
}

void Gateway::enable(bool withEntry) {
    if (withEntry) {
        // Listening starts before the action does, so even an entry that ends at once still opens
        // the door.
        _introAction->addEventListener(ActionEvent::COMPLETE, this, &Gateway::open);
        _scene.restart(_introAction);
    } else {
        open();
    }
}

void Gateway::disable() {
    _isOpen = false;
    sleep();
    _scene.actionPlayer->stopAction(_idleAction);
}

void Gateway::open() {
    _isOpen = true;
    _element->addEventListener(AInteractiveEvent::A_INTERACTIVE_EVENT, this, &Gateway::onInteraction);
    _element->start();
    _scene.restart(_idleAction);
    wakeup();
}

void Gateway::onInteraction(const AInteractiveEvent& event) {
    if (event.isClick()) {
        sendNotification(IntroLevelMediator::GATEWAY_CLICKED, refTo(this));
    }
}

void animateOrnament(const MovieClip& owner, bool playing) {
    // An owner without a clip of this name is left untouched, so callers need not check first.
    if (const auto ornament = owner.member<MovieClip>("ochelari"); ornament && playing) {
        foundation::MovieClipHelpers::playRecursive(ornament);
    } else if (ornament) {
        foundation::MovieClipHelpers::stopRecursive(ornament);
    }
}

} // namespace zorbel::game
