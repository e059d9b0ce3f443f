/*
 * Creates a popup's art from the application's own domain, scales it, and has the subclass arrange
 * its pieces. retrieveMainMC runs the steps once, and fitToStage repeats the scaling, placing and
 * arranging. Both build on _artWidth, which is measured before anything changes the art.
 */
#include "ui/popups/StagePopup.h"

#include "analytics/tracking/GameTracker.h"
#include "engine/GameEngineFacade.h"
#include "engine/view/BaseLevelManagerMediator.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/movie/ApplicationDomain.h"

#include <cmath>

namespace zorbel::ui {

using namespace platform;

void StagePopup::init(const Xml& logic, const Arguments& arguments) {
    // An argument that is left out or is no number keeps _scale at 0, which resize takes as having
    // none.
    if (const auto* scale = argument(arguments, 2).getIf<double>()) {
        _scale = *scale;
    }
    BasePopup::init(logic, arguments);
}

void StagePopup::resize(int /*width*/, int /*height*/) {
    const auto levels = engine::GameEngineFacade::getInstance().levelManager();
    if (_mainMC && levels) {
        _mainMC->setScale(_scale != 0 ? _scale : levels->getViewComponent()->scaleX());
    }
}

void StagePopup::retrieveMainMC() {
    _mainMCAppDom = ApplicationDomain::currentDomain();
    _mainMC = foundation::MovieClipHelpers::createFromAppDom(_mainMCAppDom, _linkage);
    if (!_mainMC) {
        throw Error("NO MAIN MC FOUND");
    }
    // Must come before prepareArt and the scaling: scaleArt divides by this width, and a scaled
    // one would distort each later fit.
    _artWidth = _mainMC->width();
    prepareArt();
    addMainMC();
    fitToStage();
}

void StagePopup::fitToStage() {
    if (_mainMC) {
        // getCoordsForPopup reads the current scale, so the scale has to be set before the art is
        // placed.
        scaleArt();
        BasePopup::fitToStage();
        arrangeArt();
    }
}

void StagePopup::scaleArt() {
    _mainMC->setScale(Stage::getInstance().stageWidth() / _artWidth);
}

Point StagePopup::getCoordsForPopup() {
    // Art 800 wide at scale 1.5 fills a stage of 1200 and gives 0; a subclass that scales it to 1
    // gets 200. Truncation keeps x a whole number.
    return {std::trunc((Stage::getInstance().stageWidth() - _artWidth * _mainMC->scaleX()) / 2), 0};
}

const Value& StagePopup::argument(const Arguments& arguments, std::size_t index) {
    // Static because the method returns a reference, which must outlive the call.
    static const Value LEFT_OUT;
    return index < arguments.size() ? arguments[index] : LEFT_OUT;
}

Point StagePopup::stagePointIn(const DisplayObject& clip, double x, double y) {
    const auto& stage = Stage::getInstance();
    return clip.globalToLocal({x * stage.stageWidth(), y * stage.stageHeight()});
}

void StagePopup::spreadOverStage(const DisplayObjectContainer& clip) {
    for (const auto& [name, height] : {std::pair("container_mid", 0.5), {"container_low", 1}}) {
        if (const auto container = clip.member(name)) {
            // The container's y is counted in the clip's coordinates, hence the conversion. Its x
            // is kept, and a missing container is skipped.
            container->setY(stagePointIn(clip, 0, height).y);
        }
    }
}

void StagePopup::trackScreen(const std::string& name) {
    analytics::GameTracker::getInstance().startTrackLevel(name);
}

} // namespace zorbel::ui
