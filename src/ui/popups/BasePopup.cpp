/*
 * Runs the life of a popup from its logic XML: it finds the art, plays the open and close actions,
 * and builds the interactive elements. Opening and closing each wait for their action if there is
 * one, and then finish in doOpened or doClosed, which notify the rest of the program. The id of
 * the awaited action tells which of the two is pending. Opened, active and sleeping are separate
 * flags, so that sleep can suspend input and wakeup can restore it. init must succeed first, since
 * the action player it creates also marks the popup as usable.
 */
#include "ui/popups/BasePopup.h"

#include "actions/ActionPlayer.h"
#include "assets/loaders/types/SwfAsset.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/logging/Logger.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/ApplicationDomain.h"
#include "sound/enqueuer/SoundEnqueuer.h"
#include "ui/interactive/AInteractive.h"
#include "ui/popups/PopupManager.h"

#include <algorithm>

namespace zorbel::ui {

using namespace platform;
using namespace foundation;
using actions::ActionEvent;

void BasePopup::init(const Xml& logic, const Arguments& /*arguments*/) {
    if (!logic) {
        throw ArgumentError("The popup logic has no popUp element with the id [" + _id + "]");
    }
    _logicXML = logic;
    // The art comes first, because the player's defaults take the clip and the domain found here.
    retrieveMainMC();

    const auto sounds = engine::GameEngineFacade::getInstance().soundManager();
    _actionPlayer = create<actions::ActionPlayer>();
    _actionPlayer->setDefaults({.baseClip = _mainMC,
                                .soundManager = sounds,
                                .applicationDomain = _mainMCAppDom,
                                .soundEnqueuer = create<sound::SoundEnqueuer>(sounds)});
    if (const auto actions = logic.child("actions")) {
        _actionPlayer->parseXML(actions);
    }
}

void BasePopup::open() {
    // The player is tested first, so a call before init leaves the popup unopened and a later open
    // still works.
    if (!_actionPlayer || std::exchange(_isOpened, true)) {
        return;
    }
    // Listeners may release the popup during the calls below, so this reference keeps it alive
    // until the method returns.
    const auto pinned = refTo(this);
    if (!playAwaited(OPEN_ACTION)) {
        doOpened();
    }
}

void BasePopup::close() {
    if (!_isOpened) {
        return;
    }
    const auto pinned = refTo(this);
    // This must precede clearing the opened flag, because deactivate does nothing on a popup that
    // is not open.
    deactivate();
    _isOpened = false;
    // An open action still in progress is dropped here, so it cannot finish the opening of a
    // closed popup.
    abandonAwaited();
    if (!_waitsForCloseAction || !playAwaited(CLOSE_ACTION)) {
        doClosed();
    }
}

void BasePopup::activate() {
    if (_isOpened && !std::exchange(_isActive, true)) {
        enableInteraction();
    }
}

void BasePopup::deactivate() {
    if (_isOpened && std::exchange(_isActive, false)) {
        disableInteraction();
    }
}

void BasePopup::sleep() {
    if (!_actionPlayer || std::exchange(_isSleeping, true)) {
        return;
    }
    _actionPlayer->sleep();
    // The active flag stays set during sleep, and wakeup reads it to decide whether input comes
    // back.
    if (_isActive) {
        disableInteraction();
    }
}

void BasePopup::wakeup() {
    if (!_actionPlayer || !std::exchange(_isSleeping, false)) {
        return;
    }
    _actionPlayer->wakeup();
    if (_isActive) {
        enableInteraction();
    }
}

void BasePopup::destroy() {
    const auto pinned = refTo(this);
    // With no close action to wait for, close finishes at once instead of continuing on a
    // destroyed popup.
    _waitsForCloseAction = false;
    if (_isOpened) {
        // If the close action was still running, the popup is no longer open but its closing was
        // never announced, so that is done here.
        close();
    } else if (abandonAwaited()) {
        doClosed();
    }
    // The elements were given the action player, so they go before it does.
    removeRolloverAbles();
    if (const auto player = std::exchange(_actionPlayer, nullptr)) {
        // The enqueuer is reached through the player's parser, so it is fetched before the player
        // is destroyed.
        const auto enqueuer = player->getXMLParser()->soundEnqueuer();
        player->destroy();
        enqueuer->destroy();
    }
    if (const auto art = std::exchange(_mainMC, nullptr); art && art->parent().get() == this) {
        removeChild(art);
    }
    _mainMCAppDom.reset();
    _logicXML = {};
}

void BasePopup::fitToStage() {
    if (_mainMC) {
        _mainMC->setPosition(getCoordsForPopup());
    }
}

// Returns the first match if ids repeat, and null if none fits or the elements are not built yet.
Ref<AInteractive> BasePopup::findAInteractiveByID(std::string_view id) const {
    const auto found = std::ranges::find(_rolloverAbles, id, &AInteractive::getID);
    return found == _rolloverAbles.end() ? nullptr : *found;
}

void BasePopup::setAIntstargetsButtonModeTrue() {
    for (const auto& element : _rolloverAbles) {
        if (const auto clip = refCast<MovieClip>(element->getTarget())) {
            clip->setButtonMode(true);
            // The clip itself then receives the pointer events instead of the clips inside it.
            clip->setMouseChildren(false);
        }
    }
}

void BasePopup::retrieveMainMC() {
    // Sources are tried in order and the first that yields a clip wins. One that throws is logged
    // and skipped, so a single bad source does not stop the popup. The domain kept is that of the
    // winning source.
    for (const auto& source : PopupManager::getMainSWFAssets()) {
        try {
            tryRetrieveGraphics(source.asset);
        } catch (const Error& error) {
            LogFactory::getLogger("POPUP[" + _id + "]")->fatal(error.what());
        }
        if (_mainMC) {
            addMainMC();
            return;
        }
    }
    throw Error("NO MAIN MC FOUND");
}

void BasePopup::tryRetrieveGraphics(const Ref<assets::SwfAsset>& source) {
    if (!source) {
        throw ArgumentError("The clip source is not a movie asset");
    }
    _mainMCAppDom = source->applicationDomain() ? source->applicationDomain() : ApplicationDomain::currentDomain();
    _mainMC = MovieClipHelpers::createFromAppDom(_mainMCAppDom, _id);
}

void BasePopup::addMainMC() {
    // The art starts without pointer input, and enableInteraction later gives it to the targets of
    // the elements.
    MovieClipHelpers::removeMouseInteraction(_mainMC);
    addChild(_mainMC);
    _mainMC->setPosition(getCoordsForPopup());
}

void BasePopup::doOpened() {
    extractRolloverables();
    // Elements must be running before activate, since setIsEnabled is ignored on one that is not.
    // The notification goes last, so that receivers find the elements in place.
    startAInteractives();
    activate();
    sendNotification(PopupConsts::POPUP_OPENED, refTo(this));
}

void BasePopup::doClosed() {
    sendNotification(PopupConsts::POPUP_CLOSED, refTo(this));
}

void BasePopup::extractRolloverables() {
    // Opening a popup again replaces its elements instead of adding a second set.
    removeRolloverAbles();
    for (const auto& settings : _logicXML.children("aInteractives/aInteractive")) {
        _rolloverAbles.emplace_back(create<AInteractive>())->init(_mainMC, settings, _actionPlayer);
    }
}

void BasePopup::startAInteractives() {
    for (const auto& element : _rolloverAbles) {
        element->start();
    }
}

void BasePopup::removeRolloverAbles() {
    // The list is emptied before the loop, so code called during the destruction no longer finds
    // these elements.
    for (const auto& element : std::exchange(_rolloverAbles, {})) {
        element->removeEventListeners(this);
        element->destroy();
    }
}

void BasePopup::enableInteraction() {
    for (const auto& element : _rolloverAbles) {
        element->addEventListener(AInteractiveEvent::A_INTERACTIVE_EVENT, this, &BasePopup::onInteractiveEvent);
        // An element whose target was not found has nothing to enable, but stays in the list.
        if (element->getTarget()) {
            MovieClipHelpers::enableMouseInteraction(element->getTarget());
        }
        element->setIsEnabled(true);
    }
}

void BasePopup::disableInteraction() {
    for (const auto& element : _rolloverAbles) {
        element->removeEventListener(AInteractiveEvent::A_INTERACTIVE_EVENT, this, &BasePopup::onInteractiveEvent);
        if (element->getTarget()) {
            MovieClipHelpers::removeMouseInteraction(element->getTarget());
        }
        element->setIsEnabled(false);
    }
}

bool BasePopup::playAwaited(std::string_view actionId) {
    const auto action = _actionPlayer->getAction(actionId);
    if (!action) {
        return false;
    }
    // The id is stored before the start, because an action started without delay may end inside
    // startAction, and onActionEnded must recognise it.
    _awaitedActionId = actionId;
    action->addEventListener(ActionEvent::COMPLETE, this, &BasePopup::onActionEnded);
    action->addEventListener(ActionEvent::STOPPED, this, &BasePopup::onActionEnded);
    _actionPlayer->wakeup(); // a popup that sleeps under another one can be closed too
    _actionPlayer->startAction(action, {.callLater = false});
    return true;
}

bool BasePopup::abandonAwaited() {
    // The id is cleared before the stop, so the stopped event no longer matches and onActionEnded
    // ignores it. The result tells whether an opening or closing was pending.
    const auto actionId = std::exchange(_awaitedActionId, {});
    if (actionId.empty()) {
        return false;
    }
    if (_actionPlayer->isActionStarted(actionId)) {
        _actionPlayer->stopAction(actionId, {.callLater = false});
    }
    return true;
}

void BasePopup::onActionEnded(const ActionEvent& event) {
    if (event.action()->getID() != _awaitedActionId) {
        return;
    }
    // Clearing the id first makes each wait finish once, even if the action reports both
    // completion and a stop.
    if (std::exchange(_awaitedActionId, {}) == OPEN_ACTION) {
        doOpened();
    } else {
        doClosed();
    }
}

// Passes each of five pointer event types to its own hook; other types are ignored.
void BasePopup::onInteractiveEvent(AInteractiveEvent& event) {
    const auto& type = event.getMouseEvent().type();
    auto& element = *event.getAInteractive();
    if (type == MouseEvent::CLICK) {
        onInteractiveClick(element);
    } else if (type == MouseEvent::ROLL_OVER) {
        onInteractiveOver(element);
    } else if (type == MouseEvent::ROLL_OUT) {
        onInteractiveOut(element);
    } else if (type == MouseEvent::MOUSE_DOWN) {
        onInteractiveDown(element);
    } else if (type == MouseEvent::MOUSE_UP) {
        onInteractiveUp(element);
    }
}

} // namespace zorbel::ui
