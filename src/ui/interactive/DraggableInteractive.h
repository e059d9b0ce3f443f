// An interactive element that a tap picks up, and a tap on its drop container puts down.
#pragma once

#include "ui/interactive/AInteractive.h"

#include <optional>

namespace zorbel::ui {

class DraggableInteractive;

/// One moment of a drag. It is valid only while it is being handled.
class DraggableInteractiveEvent : public platform::EventOf<DraggableInteractiveEvent> {
public:
    static constexpr std::string_view DRAGGABLE_INTERACTIVE_EVENT = "draggableInteractiveEvent";
    static constexpr std::string_view DRAG_START = "dragStart";
    /// A tap has missed the drop container. A veto keeps the element carried.
    static constexpr std::string_view DRAG_RESET = "dragReset";
    static constexpr std::string_view DRAG_END = "dragEnd";

    DraggableInteractiveEvent(Ref<DraggableInteractive> element, platform::MouseEvent& mouseEvent,
                              std::string_view action)
        : EventOf(DRAGGABLE_INTERACTIVE_EVENT, {.bubbles = true, .cancelable = true}), _element(std::move(element)),
          _mouseEvent(mouseEvent), _action(action) {}

    [[nodiscard]] const Ref<DraggableInteractive>& getDraggableInteractive() const { return _element; }
    [[nodiscard]] platform::MouseEvent& getMouseEvent() const { return _mouseEvent; }
    [[nodiscard]] std::string_view getAction() const { return _action; }

private:
    Ref<DraggableInteractive> _element;
    platform::MouseEvent& _mouseEvent;
    std::string_view _action;
};

/// What only code can give. The two containers stand in for the keys of the same names.
struct DragOptions {
    Ref<platform::DisplayObjectContainer> destinationHolder;
    Ref<platform::DisplayObjectContainer> dragHolder;
    /// Where in the drop container a dropped element goes; without it, where the pointer puts it.
    std::optional<platform::Point> snapInPlace;
};

/// Adds the keys "destinationHolder" and "dragHolder" (both the target's parent by default), "lockToCenter", and the
/// drop container's looks and sounds for "over", "out" and "click", after "destination_".
class DraggableInteractive final : public AInteractive {
public:
    static constexpr std::string_view DESTINATION_PREFFIX = "destination_";

    explicit DraggableInteractive(DragOptions options = {}) : _options(std::move(options)) {}

    [[nodiscard]] bool getIsDragging() const { return _dragging; }
    [[nodiscard]] const Ref<platform::DisplayObjectContainer>& getDestinationHolder() const {
        return _options.destinationHolder;
    }
    /// Sends a carried element back to where `init` found it.
    void resetDrag();

    /// A carried element only stops following the pointer.
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    void createGroups(const InteractiveSettings& settings) override;
    void onIoHandler(platform::MouseEvent& event) override;

    void pickUp();
    void putDown(const Ref<platform::DisplayObjectContainer>& container, platform::Point position);
    void setFollowing(bool on);
    void follow();
    void onDestinationEvent(platform::MouseEvent& event);
    void onDragHolderClick(platform::MouseEvent& event);
    bool report(std::string_view action, platform::MouseEvent& event);

    DragOptions _options;
    Ref<platform::DisplayObjectContainer> _initialParent;
    platform::Point _initialPoint;
    platform::Point _grabOffset;
    bool _lockToCenter = false;
    bool _dragging = false;
    bool _following = false;
};

} // namespace zorbel::ui
