// A display object that holds others.
#pragma once

#include "platform/display/DisplayObject.h"

namespace zorbel::platform {

/// Index 0 is at the bottom. A null child, an index out of range, a child that is none of this container's and an
/// ancestor added as a child are each an `ArgumentError`.
class DisplayObjectContainer : public InteractiveObject {
public:
    /// Takes the child from wherever it was and puts it on top.
    void addChild(const Ref<DisplayObject>& child);
    void addChildAt(const Ref<DisplayObject>& child, int index);
    void removeChild(const Ref<DisplayObject>& child);
    Ref<DisplayObject> removeChildAt(int index);
    void removeChildren();
    void setChildIndex(const Ref<DisplayObject>& child, int index);

    [[nodiscard]] std::span<const Ref<DisplayObject>> children() const override { return _children; }
    [[nodiscard]] int numChildren() const { return static_cast<int>(_children.size()); }
    [[nodiscard]] Ref<DisplayObject> getChildAt(int index) const;
    [[nodiscard]] int getChildIndex(const Ref<DisplayObject>& child) const;
    /// The lowest child of that name, or null.
    [[nodiscard]] Ref<DisplayObject> getChildByName(std::string_view name) const;
    /// Whether the object is this one or lies anywhere below it.
    [[nodiscard]] bool contains(const Ref<DisplayObject>& object) const;

    /// What the name stands for in an instance path, as a T; null when it is none. That is a member set by code, else
    /// the timeline's child of that name (even when code has moved it elsewhere), else any child of that name.
    template <class T = DisplayObject>
    [[nodiscard]] Ref<T> member(std::string_view name) const {
        return refCast<T>(findMember(name));
    }
    /// Names and holds an object that need not be a child; null forgets the name. It must not be an ancestor.
    void setMember(std::string_view name, Ref<DisplayObject> object);

    /// When off, a tap on any descendant counts as a tap on the container.
    [[nodiscard]] bool mouseChildren() const { return _mouseChildren; }
    void setMouseChildren(bool enabled) { _mouseChildren = enabled; }

    /// The visible descendants that themselves draw at a point of the stage, front-most first.
    [[nodiscard]] std::vector<Ref<DisplayObject>> getObjectsUnderPoint(Point stagePoint) const;

protected:
    [[nodiscard]] virtual Ref<DisplayObject> timelineMember(std::string_view /*name*/) const { return nullptr; }

private:
    [[nodiscard]] Ref<DisplayObject> findMember(std::string_view name) const;
    static void collectUnder(const DisplayObject& object, Point point, std::vector<Ref<DisplayObject>>& found);

    std::vector<Ref<DisplayObject>> _children;
    std::vector<std::pair<std::string, Ref<DisplayObject>>> _members;
    bool _mouseChildren = true;
};

} // namespace zorbel::platform
