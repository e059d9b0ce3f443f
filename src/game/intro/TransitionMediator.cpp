/*
 * Moves the map between two positions, x = 0 for page 1 and x = -WIDTH for page 2, through a chain
 * of actions. A tap plays the button's exit action, its completion starts the slide, and the
 * arrival has the doors of the new page opened and offers the other button. `startAction` stops
 * the current action before it starts another, and `onActionComplete` picks the next step by the
 * id of the one that ended. After `init`, `_pageX` changes only on arrival, so it names the page
 * to return to when a slide is cut short.
 */
#include "game/intro/TransitionMediator.h"

#include "actions/motion/MoveAction.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "game/core/LogicConsts.h"
#include "game/intro/Gateway.h"
#include "game/intro/IntroLevelMediator.h"
#include "platform/display/MouseEvent.h"

namespace zorbel::game {

using namespace platform;
using namespace actions;
using namespace foundation::MovieClipHelpers;

namespace {

constexpr Milliseconds SLIDE_TIME{1500};
// How far inside the edge of the screen the buttons stand.
constexpr double RIGHT_INSET = 100;
constexpr double LEFT_INSET = 145;

} // namespace

void TransitionMediator::init(const Scene& scene) {
    _scene = scene;
    _page1 = extract<MovieClip>(scene.graphics, "page1");
    _page2 = extract<MovieClip>(scene.graphics, "page2");
    // The button to page 1 lies beyond WIDTH, so it comes into view when the art stands at -WIDTH.
    // With a margin of 50 it is placed at WIDTH + 95, which the slide brings to 95, 145 inside the
    // edge at -50. The other button is placed at WIDTH - 50, 100 inside the edge at WIDTH + 50.
    _page1->setX(LogicConsts::WIDTH - screenMargin() + LEFT_INSET);
    _page2->setX(LogicConsts::WIDTH + screenMargin() - RIGHT_INSET);
    scene.anchors->attach(_page1, {-1, 0});
    scene.anchors->attach(_page2, {1, 0});
    for (const auto& button : {_page1, _page2}) {
        button->setVisible(false);
        button->setButtonMode(true);
    }
    _pageX = scene.graphics->x();
    _move = create<MoveAction>(ACTION_MOVE, scene.graphics, MoveCoordinates(), SLIDE_TIME);
    // The move is registered under its id because `startAction` looks up every action by name.
    scene.actionPlayer->registerAction(_move);
}

void TransitionMediator::start() {
    enableMouseInteraction(_page1);
    enableMouseInteraction(_page2);
    _page1->addEventListener(MouseEvent::CLICK, this, &TransitionMediator::onFirstPageClick);
    _page2->addEventListener(MouseEvent::CLICK, this, &TransitionMediator::onSecondPageClick);
}

void TransitionMediator::sleep() {
    for (const auto& button : {_page1, _page2}) {
        removeMouseInteraction(button);
        button->removeEventListeners(this);
    }
    animateOrnament(*_page2, false);
}

void TransitionMediator::wakeup() {
    start();
    animateOrnament(*_page2, true);
}

void TransitionMediator::destroy() {
    // The slide has to stop before x is put back below, or it could carry the art away again.
    stopCurrentAction();
    _scene.discard(std::exchange(_move, nullptr));
    _scene.graphics->setX(_pageX);
    for (const auto& button : {_page1, _page2}) {
        button->removeEventListeners(this);
        gotoAndStopRecursive(button);
    }
}

std::vector<std::string_view> TransitionMediator::listNotificationInterests() const {
    return {INTRO_PAGE1, INTRO_PAGE2};
}

void TransitionMediator::handleNotification(const Notification& notification) {
    if (notification.name == INTRO_PAGE1) {
        offerFirstPage();
    } else {
        offerSecondPage();
    }
}

void TransitionMediator::offerFirstPage() {
    _page1->setVisible(true);
    startAction(ACTION_INTRO_PAGE1);
}

void TransitionMediator::offerSecondPage() {
    _page2->setVisible(true);
    startAction(ACTION_INTRO_PAGE2);
}

void TransitionMediator::startAction(std::string_view id) {
    stopCurrentAction();
    _currentAction = _scene.action(id);
    _currentAction->addEventListener(ActionEvent::COMPLETE, this, &TransitionMediator::onActionComplete);
    _scene.restart(_currentAction);
}

void TransitionMediator::stopCurrentAction() {
    if (const auto action = std::exchange(_currentAction, nullptr)) {
        // The listener goes before the stop, so an action that is cut off cannot trigger the next
        // step of the chain.
        action->removeEventListeners(this);
        action->stop();
    }
}

void TransitionMediator::onActionComplete(const ActionEvent& event) {
    const std::string& id = event.action()->getID();
    if (id == ACTION_INTRO_PAGE1) {
        startAction(ACTION_IDLE_PAGE1);
    } else if (id == ACTION_INTRO_PAGE2) {
        animateOrnament(*_page2, true);
    } else if (id == ACTION_EXIT_PAGE1) {
        slideTo(0);
    } else if (id == ACTION_EXIT_PAGE2) {
        slideTo(-LogicConsts::WIDTH);
    } else if (id == ACTION_MOVE) {
        onArrival();
    }
}

void TransitionMediator::slideTo(double x) {
    gotoAndStopRecursive(_page2);
    // The doors close before the art starts to move; `onArrival` has those of the page reached
    // opened again.
    sendNotification(IntroLevelMediator::DISABLE_GATEWAYS);
    _page1->setVisible(false);
    _page2->setVisible(false);
    _move->parseCoordinates({.beginX = _scene.graphics->x(), .destinationX = x, .destinationY = NOT_A_NUMBER});
    startAction(ACTION_MOVE);
}

void TransitionMediator::onArrival() {
    // `isOnFirstPage` compares `_pageX` with 0, so the new position must be stored before the
    // test.
    _pageX = _scene.graphics->x();
    if (isOnFirstPage()) {
        sendNotification(IntroLevelMediator::ENABLE_LEFT_GATEWAYS);
        offerSecondPage();
    } else {
        sendNotification(IntroLevelMediator::ENABLE_RIGHT_GATEWAYS);
        offerFirstPage();
    }
}

} // namespace zorbel::game
