/*
 * Moves ten ducklings round a closed path by hand, one frame of the path's clip per step, while
 * the view keeps the mother on a middle layer. A duckling crossing to the other half of the path
 * dispatches an event, and the view then puts its clip on the layer behind or in front of her. The
 * end of the voice sets off all the dives, and the mother's last frame ends the scene.
 */
#include "game/duckline/Cucaracha.h"

#include "actions/EnterFrameBeacon.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "game/core/LogicConsts.h"
#include "game/duckline/AbstractDuckHandler.h"
#include "sound/SoundManager.h"

namespace zorbel::game {

using namespace platform;
using namespace foundation::MovieClipHelpers;
using actions::EnterFrameBeacon;

namespace {

constexpr Point CENTRE{LogicConsts::WIDTH / 2.0 - 120, LogicConsts::HEIGHT / 2.0 - 20};
constexpr double MOTHER_X = 100;
constexpr int MOTHER_DIVES = 65;
/// A duckling would double its size by coming this far down the screen.
constexpr double PERSPECTIVE = 700;

} // namespace

void AbstractCucarachaDuck::init(int number) {
    _number = number;
    _path = createLibraryClip("mc_ph");
    _duckling = createLibraryClip("duckLvl3");
    // Spaces the ducklings evenly along the path. On a path of 100 frames they start 10 apart:
    // number 4 at frame 30, in the far half, and number 7 at frame 60, in the near half. Numbers 1
    // to 6 would begin behind the mother and 7 to 10 in front.
    const int frame = (number - 1) * (_path->totalFrames() / COUNT);
    _path->gotoAndStop(frame);
    _layer = frame * 2 <= _path->totalFrames() ? LAYER_UP : LAYER_DOWN;

    const auto seat = extract<DisplayObjectContainer>(_path, "ph");
    seat->removeChildren();
    seat->addChild(_duckling);
    _duckling->stop();
    showDuckNumber(*_duckling, number);
    _duckling->setX(_duckling->width() / 2);
}

void AbstractCucarachaDuck::start() {
    _duckling->gotoAndPlay("swim");
    wakeup();
}

void AbstractCucarachaDuck::sleep() {
    EnterFrameBeacon::getInstance().removeCallback(this, &AbstractCucarachaDuck::step);
}

void AbstractCucarachaDuck::wakeup() {
    EnterFrameBeacon::getInstance().addCallback(this, &AbstractCucarachaDuck::step);
}

void AbstractCucarachaDuck::destroy() {
    sleep();
    dismiss(_duckling);
    dismiss(_path);
}

void AbstractCucarachaDuck::hide() {
    _checksEnd = true;
    _duckling->gotoAndPlay("dive");
}

void AbstractCucarachaDuck::step() {
    if (!_path) {
        return;
    }
    const int frame = _path->currentFrame();
    // Wraps from the last frame to the first: with 100 frames, 99 leads to 100, and 100 to 1.
    _path->gotoAndStop(frame % _path->totalFrames() + 1);
    showDuckNumber(*_duckling, _number);
    // The scale follows the seat's height on the path, so a seat at y 70 gives 1.1 and one above
    // the origin gives less than 1.
    _path->setScale(1 + _duckling->parent()->y() / PERSPECTIVE);
    if (_checksEnd && _duckling->currentFrameLabel() == "dive_end") {
        _duckling->stop();
    }
    // Tests the frame held before the move. With 100 frames, the duckling goes behind as it leaves
    // frame 100 and in front as it leaves frame 51, which agrees with the halves chosen in init.
    if (frame == _path->totalFrames()) {
        moveTo(LAYER_UP);
    } else if (frame == _path->totalFrames() / 2 + 1) {
        moveTo(LAYER_DOWN);
    }
}

void AbstractCucarachaDuck::moveTo(Layer layer) {
    // Set before the event goes out, because the view's listener reads the layer from the duck.
    _layer = layer;
    dispatchEvent(Event(MOVE_TO_LAYER));
}

void AbstractCucarachaView::init(DisplayObjectContainer& container) {
    _mother = createLibraryClip("motherduck");
    _placeholder = createLibraryClip("cucaracha");
    _mother->setX(MOTHER_X);
    extract<DisplayObjectContainer>(_placeholder, "ph1")->addChild(_mother);
    for (int number = 1; number <= AbstractCucarachaDuck::COUNT; ++number) {
        const auto duck = _ducks.emplace_back(create<AbstractCucarachaDuck>());
        duck->init(number);
        putOnLayer(*duck);
    }
    _placeholder->setPosition(CENTRE);
    container.addChild(_placeholder);
}

void AbstractCucarachaView::start() {
    engine::GameEngineFacade::getInstance().soundManager()->playSFX("quack");
    _mother->gotoAndPlay("hiding_duck");
    for (const auto& duck : _ducks) {
        duck->addEventListener(AbstractCucarachaDuck::MOVE_TO_LAYER, this, &AbstractCucarachaView::onMoveToLayer);
        duck->start();
    }
    _voice->play("cucarachaQueue", {"outroRun"}, {.onEnd = weakCallback(this, &AbstractCucarachaView::onVoiceEnd)});
}

void AbstractCucarachaView::sleep() {
    std::ranges::for_each(_ducks, &AbstractCucarachaDuck::sleep);
}

void AbstractCucarachaView::wakeup() {
    std::ranges::for_each(_ducks, &AbstractCucarachaDuck::wakeup);
}

void AbstractCucarachaView::destroy() {
    _voice->stop();
    EnterFrameBeacon::getInstance().removeCallback(this, &AbstractCucarachaView::checkOver);
    std::ranges::for_each(std::exchange(_ducks, {}), &AbstractCucarachaDuck::destroy);
    dismiss(_mother);
    dismiss(_placeholder);
}

void AbstractCucarachaView::putOnLayer(const AbstractCucarachaDuck& duck) {
    const bool isInFront = duck.getLayer() == AbstractCucarachaDuck::LAYER_DOWN;
    extract<DisplayObjectContainer>(_placeholder, isInFront ? "ph2" : "ph0")->addChild(duck.getContainer());
}

void AbstractCucarachaView::onVoiceEnd() {
    _mother->gotoAndPlay(MOTHER_DIVES);
    std::ranges::for_each(_ducks, &AbstractCucarachaDuck::hide);
    // Watched only from here on, so the mother's clip may reach its last frame during the swim
    // without ending the scene.
    EnterFrameBeacon::getInstance().addCallback(this, &AbstractCucarachaView::checkOver);
}

void AbstractCucarachaView::checkOver() {
    if (_mother && _mother->currentFrame() == _mother->totalFrames()) {
        // Removed first, so the notification goes out once. The ducklings' own dives are not
        // waited for.
        EnterFrameBeacon::getInstance().removeCallback(this, &AbstractCucarachaView::checkOver);
        sendNotification(AbstractDuckHandler::CUCARACHA_OVER);
    }
}

} // namespace zorbel::game
