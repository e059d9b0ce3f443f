/*
 * Wraps an interactive element around a clip and turns its clicks into an engine-wide
 * notification. init must come before start, which does nothing without a clip, and destroy lets
 * go of both.
 */
#include "ui/back/BackButton.h"

#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"
#include "ui/interactive/AInteractive.h"

namespace zorbel::ui {

using namespace platform;

BackButton::BackButton() : _element(create<AInteractive>()) {}

void BackButton::init(const Ref<MovieClip>& graphics) {
    _element->init(graphics, {{"ID", "back"}});
    _graphics = graphics;
    _graphics->gotoAndStop(1);
}

void BackButton::start() {
    if (_graphics) {
        _graphics->setButtonMode(true);
        _element->addEventListener(AInteractiveEvent::A_INTERACTIVE_EVENT, this, &BackButton::onInteraction);
        _element->start();
    }
}

void BackButton::sleep() {
    _element->sleep();
}

void BackButton::wakeup() {
    _element->wakeup();
}

void BackButton::destroy() {
    // Destroying an element under the pointer makes it send a last roll-out, so the listener is
    // removed first.
    _element->removeEventListeners(this);
    _element->destroy();
    if (const auto graphics = std::exchange(_graphics, nullptr)) {
        foundation::MovieClipHelpers::removeFromParent(graphics);
    }
}

void BackButton::onInteraction(const AInteractiveEvent& event) {
    // The clip doubles as the sign that the button is still alive, since destroy empties it.
    if (_graphics && event.isClick()) {
        engine::GameEngineFacade::getInstance().sendNotification(BACK);
    }
}

} // namespace zorbel::ui
