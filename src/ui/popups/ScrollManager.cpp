/*
 * Turns mouse input into a fraction from 0 to 1 and sets the y of the content and of the bar from
 * it. A click on the track or a turn of the wheel acts at once, while a pressed arrow or bar sets
 * _motion, which onFrame carries out frame by frame until the motion ends. Both ways lead to
 * setPercent, the one place that clamps the fraction. The geometry in _consts and _range is shared
 * by these steps, and setScrollConsts checks it against the controls that init has stored.
 */
#include "ui/popups/ScrollManager.h"

#include "actions/EnterFrameBeacon.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace zorbel::ui {

using namespace platform;
using actions::EnterFrameBeacon;
namespace MovieClipHelpers = foundation::MovieClipHelpers;

namespace {

// A null clip gives an empty list, so sleep and wakeup need no check of _scrollMC.
std::vector<Ref<InteractiveObject>> interactiveChildren(const Ref<MovieClip>& clip) {
    std::vector<Ref<InteractiveObject>> found;
    for (int index = 0; clip && index < clip->numChildren(); ++index) {
        if (auto child = refCast<InteractiveObject>(clip->getChildAt(index))) {
            found.push_back(std::move(child));
        }
    }
    return found;
}

} // namespace

void ScrollManager::init(Controls controls, bool useWheel, bool mustHideArrows) {
    if (!controls.bar.clip && !controls.arrowUp.clip && controls.arrowDown.clip) {
        throw ArgumentError("What exactly are you trying to do anyway?!");
    }
    // True when exactly one arrow is given. setPercent relies on this rule: it checks the up arrow
    // alone before it uses both.
    if (!controls.arrowUp.clip != !controls.arrowDown.clip) {
        throw ArgumentError("You cannot have just ONE arrow. Think about it!");
    }
    _controls = std::move(controls);
    _useWheel = useWheel;
    _mustHideArrows = mustHideArrows;
}

void ScrollManager::setScrollConsts(Consts consts) {
    // Leaves everything as it was, so on a fresh manager start still throws.
    if (consts.maskY == 0) {
        return;
    }
    if (consts.maskHeight == 0) {
        throw ArgumentError("You must provide a mask height and Y.");
    }
    if (const auto& bar = _controls.bar.clip) {
        if (consts.barTop == 0 || consts.barBottom == 0) {
            throw ArgumentError(
                "You must also provide scroll bar lower and upper limits because you HAVE a scroll bar.");
        }
        bar->setY(consts.barTop);
    }
    // Content 600 high in a window of 200 can move 400; content that fits gives 0 instead of a
    // negative range. The height is read only here, so content that grows later needs another
    // call.
    _range = std::max(_scrollTarget->height() - consts.maskHeight, 0.0);
    _consts = std::move(consts);
    _hasConsts = true;
}

void ScrollManager::start() {
    if (!_hasConsts) {
        throw IllegalOperationError("Please, first set the scroll consts!");
    }
    for (const auto* control : controls()) {
        listenTo(*control);
    }
    if (const auto area = _scrollTarget->parent(); area && _useWheel) {
        MovieClipHelpers::enableMouseInteraction(area);
        area->addEventListener(MouseEvent::MOUSE_WHEEL, this, &ScrollManager::onWheel);
        _wheelArea = area;
    }
    setPercent(0);
}

void ScrollManager::sleep() {
    stopMoving(); // the release would never be heard
    std::ranges::for_each(interactiveChildren(_scrollMC), MovieClipHelpers::removeMouseInteraction);
}

void ScrollManager::wakeup() {
    for (const auto& child : interactiveChildren(_scrollMC)) {
        MovieClipHelpers::enableMouseInteraction(child);
    }
}

void ScrollManager::destroy() {
    stopMoving();
    for (const auto* control : controls()) {
        // The same choice as in listenTo, made while _controls still holds the objects that were
        // listened to.
        if (control->element) {
            control->element->removeEventListeners(this);
        } else if (control->clip) {
            control->clip->removeEventListeners(this);
        }
    }
    if (const auto area = _wheelArea.lock()) {
        area->removeEventListeners(this);
    }
    // With the flag cleared, scrollBy does nothing any more, and a second destroy does not touch
    // the target, which is null by then.
    if (std::exchange(_hasConsts, false)) {
        _scrollTarget->setY(_consts.maskY);
    }
    _controls = {};
    _scrollMC.reset();
    _scrollTarget.reset();
}

// Points at the members themselves, not at copies: onControlEvent and showLook tell the controls
// apart by address.
std::array<const ScrollManager::Control*, 4> ScrollManager::controls() const {
    return {&_controls.arrowUp, &_controls.arrowDown, &_controls.slider, &_controls.bar};
}

void ScrollManager::listenTo(const Control& control) {
    // An element also has a clip, but listening to both would bring one press to onControlEvent
    // twice.
    if (control.element) {
        control.element->addEventListener(AInteractiveEvent::A_INTERACTIVE_EVENT, this, &ScrollManager::onElementEvent);
    } else if (control.clip) {
        MovieClipHelpers::enableMouseInteraction(control.clip);
        for (const auto type :
             {MouseEvent::MOUSE_DOWN, MouseEvent::CLICK, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT}) {
            control.clip->addEventListener(type, this, &ScrollManager::onClipEvent);
        }
    }
}

void ScrollManager::onClipEvent(MouseEvent& event) {
    for (const auto* control : controls()) {
        if (control->clip == event.currentTarget<InteractiveObject>()) {
            showLook(*control, event.type());
            onControlEvent(*control, event.type());
        }
    }
}

void ScrollManager::onElementEvent(AInteractiveEvent& event) {
    for (const auto* control : controls()) {
        if (control->element == event.getAInteractive()) {
            onControlEvent(*control, event.getMouseEvent().type());
        }
    }
}

void ScrollManager::onControlEvent(const Control& control, std::string_view type) {
    if (&control == &_controls.slider) {
        if (type == MouseEvent::CLICK) {
            jumpToPointer();
        }
    } else if (&control == &_controls.bar) {
        if (type == MouseEvent::MOUSE_DOWN) {
            // Keeps the bar from jumping when it is grabbed. Pressed at 130 with the bar at 100,
            // the offset is 30, and a pointer at 150 then asks for a bar at 120.
            _yOffset = _scrollMC->mouseY() - control.clip->y();
            setMotion(Motion::Drag);
        }
    } else if (type == MouseEvent::MOUSE_DOWN) {
        setMotion(&control == &_controls.arrowUp ? Motion::Up : Motion::Down);
    } else if (type == MouseEvent::ROLL_OUT && _motion != Motion::Drag) {
        // During a drag the pointer may cross an arrow, and leaving that arrow must not let go of
        // the bar.
        stopMoving();
    }
}

void ScrollManager::showLook(const Control& control, std::string_view type) const {
    const auto& looks = &control == &_controls.bar      ? _consts.barLooks
                        : &control == &_controls.slider ? _consts.sliderLooks
                                                        : _consts.arrowLooks;
    if (looks && (type == MouseEvent::ROLL_OVER || type == MouseEvent::ROLL_OUT)) {
        // Only onClipEvent leads here, so the clip is a plain one, which Control took as a
        // MovieClip.
        refCast<MovieClip>(control.clip)->gotoAndPlay(type == MouseEvent::ROLL_OVER ? looks->over : looks->out);
    }
}

void ScrollManager::onWheel(MouseEvent& event) {
    // Only the sign of the delta counts: a fast turn moves the content by one step, as a slow one
    // does.
    scrollBy(event.delta() > 0 ? -_step : _step);
}

void ScrollManager::onFrame() {
    if (_motion == Motion::Drag) {
        moveBarTo(_scrollMC->mouseY() - _yOffset);
    } else if (_motion != Motion::None) {
        scrollBy(_motion == Motion::Up ? -_step : _step);
    }
}

// A release ends the motion wherever it happens: the arrow that began it may be hidden by then.
void ScrollManager::setMotion(Motion motion) {
    _motion = motion;
    if (motion == Motion::None) {
        EnterFrameBeacon::getInstance().removeCallback(this, &ScrollManager::onFrame);
        Stage::getInstance().removeEventListener(MouseEvent::MOUSE_UP, this, &ScrollManager::stopMoving);
    } else {
        EnterFrameBeacon::getInstance().addCallback(this, &ScrollManager::onFrame);
        Stage::getInstance().addEventListener(MouseEvent::MOUSE_UP, this, &ScrollManager::stopMoving);
    }
}

void ScrollManager::jumpToPointer() {
    const auto& slider = *_controls.slider.clip;
    if (_controls.bar.clip) {
        moveBarTo(slider.mouseY());
    } else {
        // Without a bar the track itself is the scale: a pointer at 75 on a track that starts at
        // 25 and is 200 high gives 0.25.
        setPercent((slider.mouseY() - slider.bounds().y) / slider.bounds().height);
    }
}

void ScrollManager::scrollBy(double distance) {
    if (_hasConsts) {
        // maskY minus the content's y is the distance scrolled so far. With maskY 50, y -50, a
        // range of 400 and a step of 20, the result is 120 / 400 = 0.3.
        setPercent((_consts.maskY - _scrollTarget->y() + distance) / _range);
    }
}

void ScrollManager::moveBarTo(double y) {
    // With limits of 60 and 260, a y of 110 gives 0.25. A y of 300 gives 1.2, which setPercent
    // cuts to 1, so a drag past the end stops there.
    setPercent((y - _consts.barTop) / (_consts.barBottom - _consts.barTop));
}

void ScrollManager::setPercent(double percent) {
    percent = percent > 0 ? std::min(percent, 1.0) : 0; // NaN, too, gives 0
    const double scrolled = percent * _range;
    // Content moves up as the fraction grows: 0.25 of a range of 400 is 100, so with maskY 50 the
    // y becomes -50.
    _scrollTarget->setY(_consts.maskY - scrolled);
    if (_controls.bar.clip) {
        _controls.bar.clip->setY(_consts.barTop + percent * (_consts.barBottom - _consts.barTop));
    }
    if (_mustHideArrows && _controls.arrowUp.clip) {
        // Half a step of tolerance: with a step of 20, the up arrow is hidden below 10 scrolled,
        // and the down arrow when less than 10 is left. At the top the down arrow stays, however
        // short the range.
        const bool isAtTop = scrolled < _step / 2;
        _controls.arrowUp.clip->setVisible(!isAtTop);
        _controls.arrowDown.clip->setVisible(isAtTop || _range - scrolled >= _step / 2);
    }
}

} // namespace zorbel::ui
