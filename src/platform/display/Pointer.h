// Turns the mouse and the fingers into events on the display tree.
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MouseEvent.h"

namespace zorbel::platform {

/// There is one pointer. Children rest a wrist on the screen, and that must never block a tap: a new touch takes the
/// pointer over, and the old one ends with an up that only the stage hears, and no click.
class Pointer {
public:
    /// Tells fingers apart.
    using Contact = std::int64_t;
    static constexpr Contact MOUSE = -1;

    explicit Pointer(DisplayObjectContainer& root) : _root(root) {}

    void press(Point point, Contact contact = MOUSE);
    void move(Point point, Contact contact = MOUSE);
    /// The click goes to the innermost object that was under both the press and the release.
    void release(Point point, Contact contact = MOUSE);
    void turnWheel(int delta);
    /// Ends a press without a click, and rolls out of everything.
    void cancel();
    /// The mouse has left the window, and is over nothing. A press of the mouse goes on: it ends without a click when
    /// the mouse is let go before it has come back.
    void leave();
    /// Rolls over whatever has come under a resting mouse.
    void refresh();

    [[nodiscard]] Point position() const { return _position; }
    [[nodiscard]] bool wantsHandCursor() const;
    /// The object that a tap there would go to; the root when there is no other.
    [[nodiscard]] Ref<InteractiveObject> targetAt(Point point) const;

private:
    /// An object and its ancestors, innermost first.
    using Lineage = std::vector<WeakRef<InteractiveObject>>;
    struct Pick;

    static Pick pick(const Ref<DisplayObject>& object, Point pointInParent);
    Ref<InteractiveObject> moveTo(Point point);
    void hover(const Ref<InteractiveObject>& target);
    void send(InteractiveObject& target, std::string_view type, int delta = 0) const;

    DisplayObjectContainer& _root;
    Point _position;
    std::optional<Contact> _contact;
    Lineage _hovered;
    Lineage _pressed;
    int _tapSerial = 0;
    bool _mouseIsOver = false;
};

} // namespace zorbel::platform
