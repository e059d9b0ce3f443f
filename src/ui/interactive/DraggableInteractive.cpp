/*
 * Carries an element under the pointer between two taps. The first tap moves the target into the
 * drag holder and starts the per-frame following, while a later tap on the drop container puts it
 * there. A tap that reaches the drag holder while the element is still carried asks listeners
 * whether to send it home. Being carried and following are separate states, because a sleeping
 * element stays carried but stops following. Both holders must be resolved in createGroups before
 * any drag starts.
 */
#include "ui/interactive/DraggableInteractive.h"

#include "actions/EnterFrameBeacon.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/DisplayObjectContainer.h"

namespace zorbel::ui {

using namespace platform;

void DraggableInteractive::createGroups(const InteractiveSettings& settings) {
    // The parent and position are recorded before any drag can change them, as resetDrag returns
    // the element to this place.
    _initialParent = getTarget()->parent();
    _initialPoint = getTarget()->position();
    _lockToCenter = settings["lockToCenter"] == "true";
    // The first holder found wins: the one from the options, then the clip named by the key, then
    // the initial parent. A target without a parent is therefore accepted when both holders come
    // from elsewhere.
    const auto resolve = [&](Ref<DisplayObjectContainer>& holder, std::string_view key) {
        holder = holder ? holder : tryExtractMC(settings, key);
        holder = holder ? holder : _initialParent;
        if (!holder) {
            throw ArgumentError("A draggable element without a parent needs a " + std::string(key) + "!");
        }
    };
    resolve(_options.destinationHolder, "destinationHolder");
    resolve(_options.dragHolder, "dragHolder");

    AInteractive::createGroups(settings);
    addGroup(DESTINATION_PREFFIX, _options.destinationHolder, {OVER_LABEL, OUT_LABEL, CLICK_LABEL}, settings);
}

void DraggableInteractive::resetDrag() {
    if (_dragging) {
        putDown(_initialParent, _initialPoint);
    }
}

void DraggableInteractive::sleep() {
    if (_dragging) {
        setFollowing(false);
    } else {
        AInteractive::sleep();
    }
}

void DraggableInteractive::wakeup() {
    if (_dragging) {
        setFollowing(true);
    } else {
        AInteractive::wakeup();
    }
}

void DraggableInteractive::destroy() {
    // This comes before the options are cleared, because removing the listeners dereferences both
    // holders.
    setFollowing(false);
    _dragging = false;
    _options = {};
    _initialParent.reset();
    AInteractive::destroy();
}

void DraggableInteractive::onIoHandler(MouseEvent& event) {
    const bool picksUp = event.type() == MouseEvent::CLICK && _options.dragHolder;
    if (picksUp) {
        pickUp();
        event.stopImmediatePropagation(); // or the containers would take this very tap for the drop
    }
    AInteractive::onIoHandler(event);
    // The base handler runs listeners that may call resetDrag, so the start is reported only if
    // the element is still carried.
    if (picksUp && _dragging) {
        report(DraggableInteractiveEvent::DRAG_START, event);
    }
}

void DraggableInteractive::pickUp() {
    const auto target = getTarget();
    // The position is converted before the move to the new parent, so the element does not jump on
    // screen.
    const auto position = foundation::MovieClipHelpers::localToLocal(target, {}, _options.dragHolder);
    _dragging = true;
    setFollowing(true);
    _options.dragHolder->addChild(target);
    target->setPosition(position);
    // The offset is added to the pointer position on each frame. With the centre lock, an 80 by 40
    // target gets (-40, -20), so a pointer at (200, 100) places it at (160, 80).
    _grabOffset = _lockToCenter ? Point{target->width(), target->height()} * -0.5 : target->mousePosition() * -1;
    // A carried element lies under the pointer and would otherwise take the taps meant for the
    // drop container.
    target->setMouseEnabled(false);
}

void DraggableInteractive::putDown(const Ref<DisplayObjectContainer>& container, Point position) {
    const auto target = getTarget();
    _dragging = false;
    setFollowing(false);
    if (!container) {
        foundation::MovieClipHelpers::removeFromParent(target);
    } else if (target->parent() != container) {
        container->addChild(target);
    }
    target->setPosition(position);
    target->setMouseEnabled(true);
}

void DraggableInteractive::setFollowing(bool on) {
    // Listeners change only when the state does. This also lets destroy call it on an element that
    // never got its holders.
    if (std::exchange(_following, on) == on) {
        return;
    }
    auto& beacon = actions::EnterFrameBeacon::getInstance();
    const auto listen = [&](EventDispatcher& holder, std::string_view type, auto method) {
        on ? holder.addEventListener(type, this, method) : holder.removeEventListener(type, this, method);
    };
    on ? beacon.addCallback(this, &DraggableInteractive::follow)
       : beacon.removeCallback(this, &DraggableInteractive::follow);
    for (const auto type : {MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT, MouseEvent::CLICK}) {
        listen(*_options.destinationHolder, type, &DraggableInteractive::onDestinationEvent);
    }
    listen(*_options.dragHolder, MouseEvent::CLICK, &DraggableInteractive::onDragHolderClick);
}

void DraggableInteractive::follow() {
    if (const auto parent = _following ? getTarget()->parent() : nullptr) {
        getTarget()->setPosition(parent->mousePosition() + _grabOffset);
    }
}

void DraggableInteractive::onDestinationEvent(MouseEvent& event) {
    if (!_following) {
        return;
    }
    const bool drops = event.type() == MouseEvent::CLICK;
    if (const auto destination = _options.destinationHolder; drops) {
        // The drop comes before the look and the report, so listeners to the end of the drag find
        // the element in its new parent.
        putDown(destination, _options.snapInPlace.value_or(destination->mousePosition() + _grabOffset));
    }
    performActions(DESTINATION_PREFFIX, event.type());
    if (drops) {
        report(DraggableInteractiveEvent::DRAG_END, event);
    }
}

void DraggableInteractive::onDragHolderClick(MouseEvent& event) {
    // When one container is both holders, a single tap can reach both handlers. After a drop the
    // element no longer follows, so the tap is not taken for a miss as well.
    if (_following && report(DraggableInteractiveEvent::DRAG_RESET, event)) {
        resetDrag();
    }
}

bool DraggableInteractive::report(std::string_view action, MouseEvent& event) {
    return dispatchEvent(DraggableInteractiveEvent(refTo(this), event, action));
}

} // namespace zorbel::ui
