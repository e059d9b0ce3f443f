/*
 * Shows a loader and limits the wait with one timer handle that serves two phases. Opening starts
 * the long wait, displayError swaps in the error text and starts the short one, and its end calls
 * close.
 */
#include "ui/popups/LoadingPopup.h"

#include "assets/locale/LocalizationManager.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace zorbel::ui {

using namespace platform;

void LoadingPopup::open() {
    // A second open must not start the wait again.
    if (!_mainMC || getIsOpened()) {
        return;
    }
    if (const auto field = _mainMC->member<TextField>("errorTF")) {
        field->setText("");
    }
    _timeout = setTimeout(TIME_TO_STAY_OPENED + Milliseconds(1), weakCallback(this, &LoadingPopup::displayError));
    StagePopup::open();
}

void LoadingPopup::close() {
    // Cancels whichever of the two waits is set.
    _timeout.cancel();
    StagePopup::close();
}

void LoadingPopup::arrangeArt() {
    const auto centre = stagePointIn(*_mainMC, 0.5, 0.5);
    const auto loader = _mainMC->member("loader");
    if (loader) {
        loader->setPosition(centre);
    }
    if (const auto field = _mainMC->member<TextField>("errorTF")) {
        // Centres the field: with the centre at 400 and a width of 200, x is 300.
        field->setPosition({centre.x - field->width() / 2, centre.y + (loader ? loader->height() : 0)});
    }
}

void LoadingPopup::displayError() {
    // The flag is set only while the popup is open, and a repeated call does not prolong the
    // error.
    if (!getIsOpened() || std::exchange(_showsError, true)) {
        return;
    }
    if (const auto loader = _mainMC->member<MovieClip>("loader")) {
        foundation::MovieClipHelpers::gotoAndStopRecursive(loader);
    }
    if (const auto field = _mainMC->member<TextField>("errorTF")) {
        field->setText(engine::GameEngineFacade::getInstance().localizationManager()->getText("error_text", NAME));
    }
    _timeout = setTimeout(TIME_TO_SHOW_ERROR, weakCallback(this, &LoadingPopup::close));
}

} // namespace zorbel::ui
