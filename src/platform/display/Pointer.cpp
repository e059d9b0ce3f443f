#include "platform/display/Pointer.h"

#include "platform/display/Sprite.h"

#include <algorithm>

namespace zorbel::platform {
namespace {

using Objects = std::vector<WeakRef<InteractiveObject>>;

Objects lineageOf(Ref<InteractiveObject> object) {
    Objects lineage;
    for (; object; object = object->parent()) {
        lineage.push_back(object);
    }
    return lineage;
}

bool holds(const Objects& objects, const Ref<InteractiveObject>& object) {
    return std::ranges::any_of(objects, [&](const auto& known) { return known.lock() == object; });
}

} // namespace

struct Pointer::Pick {
    /// Something is drawn at the point, whether or not it takes taps.
    bool covered = false;
    Ref<InteractiveObject> target;
};

Pointer::Pick Pointer::pick(const Ref<DisplayObject>& object, Point pointInParent) {
    const auto point = object->pointFromParent(pointInParent);
    if (!point) {
        return {};
    }
    const auto* const container = dynamic_cast<const DisplayObjectContainer*>(object.get());
    auto self = refCast<InteractiveObject>(object);
    if (self && !self->mouseEnabled()) {
        self = nullptr;
    }
    bool covered = false;
    if (container && container->mouseChildren()) {
        const auto children = container->children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            Pick inner = pick(*child, *point);
            if (inner.target) {
                return inner;
            }
            // A plain shape is part of its container, and hides what lies below. A switched-off object does not.
            if (inner.covered && self && !refCast<InteractiveObject>(*child)) {
                return {true, self};
            }
            covered = covered || inner.covered;
        }
        covered = covered || object->surfaceContains(*point);
    } else {
        covered = object->shapeContains(*point);
    }
    return {covered, covered ? self : nullptr};
}

Ref<InteractiveObject> Pointer::targetAt(Point point) const {
    const auto root = refTo(&_root);
    const auto target = pick(root, point).target;
    return target ? target : root;
}

void Pointer::press(Point point, Contact contact) {
    if (_contact) {
        cancel();
    }
    _mouseIsOver = contact == MOUSE;
    const auto target = moveTo(point);
    _contact = contact;
    _pressed = lineageOf(target);
    ++_tapSerial;
    send(*target, MouseEvent::MOUSE_DOWN);
}

void Pointer::move(Point point, Contact contact) {
    if (contact == _contact.value_or(MOUSE)) {
        _mouseIsOver = contact == MOUSE;
        send(*moveTo(point), MouseEvent::MOUSE_MOVE);
    }
}

void Pointer::release(Point point, Contact contact) {
    if (_contact != contact) {
        return;
    }
    if (contact == MOUSE && !_mouseIsOver) { // let go outside the window, on nothing
        _position = point;
        cancel();
        return;
    }
    auto target = moveTo(point);
    _contact.reset();
    const Lineage pressed = std::exchange(_pressed, {});
    // Art changes under a finger, so the very same object is too much to ask.
    auto clicked = target;
    while (clicked && !(clicked->mouseEnabled() && holds(pressed, clicked))) {
        clicked = clicked->parent();
    }
    send(*target, MouseEvent::MOUSE_UP);
    if (clicked) {
        send(*clicked, MouseEvent::CLICK);
    }
    if (contact != MOUSE) {
        hover(nullptr);
    }
}

void Pointer::turnWheel(int delta) {
    send(*targetAt(_position), MouseEvent::MOUSE_WHEEL, delta);
}

void Pointer::cancel() {
    _pressed.clear();
    if (std::exchange(_contact, std::nullopt)) {
        send(_root, MouseEvent::MOUSE_UP);
    }
    leave();
}

void Pointer::leave() {
    if (_contact.value_or(MOUSE) == MOUSE) {
        _mouseIsOver = false;
        hover(nullptr);
    }
}

void Pointer::refresh() {
    if (_mouseIsOver) {
        hover(targetAt(_position));
    }
}

bool Pointer::wantsHandCursor() const {
    return std::ranges::any_of(_hovered, [](const auto& object) {
        const auto sprite = refCast<Sprite>(object.lock());
        return sprite && sprite->buttonMode() && sprite->mouseEnabled();
    });
}

Ref<InteractiveObject> Pointer::moveTo(Point point) {
    _position = point;
    auto target = targetAt(point);
    hover(target);
    return target;
}

void Pointer::hover(const Ref<InteractiveObject>& target) {
    const Lineage entered = lineageOf(target);
    const Lineage left = std::exchange(_hovered, entered);
    const auto oldTarget = left.empty() ? nullptr : left.front().lock();
    if (oldTarget && oldTarget != target) {
        send(*oldTarget, MouseEvent::MOUSE_OUT);
    }
    for (const auto& weak : left) {
        if (const auto object = weak.lock(); object && !holds(entered, object)) {
            send(*object, MouseEvent::ROLL_OUT);
        }
    }
    for (auto weak = entered.rbegin(); weak != entered.rend(); ++weak) {
        if (const auto object = weak->lock(); object && !holds(left, object)) {
            send(*object, MouseEvent::ROLL_OVER);
        }
    }
    if (target && target != oldTarget) {
        send(*target, MouseEvent::MOUSE_OVER);
    }
}

void Pointer::send(InteractiveObject& target, std::string_view type, int delta) const {
    target.dispatchEvent(MouseEvent(type, {_position, _contact.has_value(), _tapSerial, delta}));
}

} // namespace zorbel::platform
