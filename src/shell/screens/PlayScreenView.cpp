/*
 * Runs the home screen's play button through the shared action player. onStart begins the first
 * action, and onActionComplete lets the button take taps when a deploy action ends. sleep and
 * wakeup switch the button and the PLAY_START_BTN action together.
 */
#include "shell/screens/PlayScreenView.h"

#include "actions/ActionPlayer.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/TextField.h"
#include "shell/PelloraIntroLevel.h"
#include "shell/consts/ActionConsts.h"

namespace zorbel::shell {

using namespace platform;
using namespace foundation::MovieClipHelpers;
using namespace ActionConsts;
using actions::ActionEvent;

void PlayScreenView::init(const Ref<MovieClip>& mainClip, Ref<actions::ActionPlayer> actionPlayer) {
    _actionPlayer = std::move(actionPlayer);
    _actionPlayer->addEventListener(ActionEvent::COMPLETE, this, &PlayScreenView::onActionComplete);
    setGraphics(loadedMovie("play"), mainClip, "playscreen");
    gotoAndStopRecursive(getGraphics());
    _buttons.add(getGraphics(), BTN_PLAY, BTN_PLAY, [](const std::string& /*id*/) {
        // The edition is looked up at the tap, not when the screen is set up.
        const auto& edition = PelloraIntroLevel::edition();
        engine::GameEngineFacade::getInstance().displayLevel(edition.firstLevelId, edition.transitionCollectionId,
                                                             /*dontPush=*/true);
    });
}

void PlayScreenView::onStart() {
    _actionPlayer->startAction(DEPLOY_OFFER_BTN);

    const auto arrow = extract(extract(getGraphics(), BTN_PLAY), "arrow");
    const auto title = extract<TextField>(arrow, "title_text_mc.main_btn_title");
    // Centres the text in its field: a height of 60 and a text height of 40 give a y of 10. The
    // shadow takes the same y to stay aligned with the title.
    title->setY((title->height() - title->textHeight()) / 2);
    extract(arrow, "title_shadow_text_mc.main_btn_title")->setY(title->y());
}

// The first case wakes the button and starts PLAY_START_BTN; the second only wakes the button.
// Other actions of the shared player are ignored.
void PlayScreenView::onActionComplete(const ActionEvent& event) {
    if (const auto& id = event.action()->getID(); id == DEPLOY_START_BTN) {
        wakeup();
    } else if (id == DEPLOY_OFFER_BTN) {
        _buttons.wakeup();
    }
}

void PlayScreenView::sleep() {
    _buttons.sleep();
    if (_actionPlayer->isActionRegistered(PLAY_START_BTN)) {
        _actionPlayer->stopAction(PLAY_START_BTN, {.callLater = false});
    }
}

void PlayScreenView::wakeup() {
    _buttons.wakeup();
    if (_actionPlayer->isActionRegistered(PLAY_START_BTN)) {
        // wakeup is reached both from outside and from onActionComplete, so the action may already
        // be running; it is then stopped and started afresh.
        _actionPlayer->startAction(PLAY_START_BTN, {.callLater = false, .stopIfRunning = true});
    }
}

void PlayScreenView::destroy() {
    // The player was handed in and may outlive this screen, so the listener has to be taken off.
    _actionPlayer->removeEventListeners(this);
    _buttons.destroy();
}

} // namespace zorbel::shell
