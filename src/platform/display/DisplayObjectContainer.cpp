#include "platform/display/DisplayObjectContainer.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <fmt/core.h>

namespace zorbel::platform {
namespace {

void checkIndex(int index, int count) {
    if (index < 0 || index >= count) {
        throw ArgumentError(fmt::format("The child index {} is out of range", index));
    }
}

void collectListeners(const Ref<DisplayObject>& object, std::string_view type, std::vector<Ref<DisplayObject>>& found) {
    if (object->hasEventListener(type)) {
        found.push_back(object);
    }
    for (const auto& child : object->children()) {
        collectListeners(child, type, found);
    }
}

/// Tells a subtree on the stage that it has just come, or is about to go.
void announce(const Ref<DisplayObject>& top, std::string_view type) {
    std::vector<Ref<DisplayObject>> listeners;
    collectListeners(top, type, listeners);
    for (const auto& object : listeners) {
        if (object->stage()) {
            object->dispatchEvent(Event(type));
        }
    }
}

} // namespace

void DisplayObjectContainer::addChild(const Ref<DisplayObject>& child) {
    addChildAt(child, numChildren());
}

void DisplayObjectContainer::addChildAt(const Ref<DisplayObject>& child, int index) {
    if (!child) {
        throw ArgumentError("A child cannot be null");
    }
    const auto self = refTo(this);
    if (const auto container = refCast<DisplayObjectContainer>(child); container && container->contains(self)) {
        throw ArgumentError(fmt::format("[{}] cannot be a child of itself or of a descendant", child->name()));
    }
    checkIndex(index, numChildren() + 1);
    const auto added = refTo(child.get()); // the argument may lie in a list that changes
    const auto oldParent = added->parent();
    if (oldParent == self) {
        setChildIndex(added, std::min(index, numChildren() - 1));
        return;
    }
    if (oldParent) {
        oldParent->removeChild(added);
    }
    _children.insert(_children.begin() + std::min(index, numChildren()), added);
    added->_parent = self;
    announce(added, Event::ADDED_TO_STAGE);
}

void DisplayObjectContainer::removeChild(const Ref<DisplayObject>& child) {
    removeChildAt(getChildIndex(child));
}

Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    auto child = getChildAt(index);
    const auto pinned = refTo(this);
    // A listener may well remove the child again, and must not be told again.
    if (!std::exchange(child->_leaving, true)) {
        announce(child, Event::REMOVED_FROM_STAGE);
        child->_leaving = false;
    }
    if (const auto holder = child->parent()) {
        std::erase(holder->_children, child);
        child->_parent.reset();
    }
    return child;
}

void DisplayObjectContainer::removeChildren() {
    const auto pinned = refTo(this);
    while (!_children.empty()) {
        removeChildAt(numChildren() - 1);
    }
}

void DisplayObjectContainer::setChildIndex(const Ref<DisplayObject>& child, int index) {
    checkIndex(index, numChildren());
    const auto from = _children.begin() + getChildIndex(child);
    auto moved = std::move(*from);
    _children.erase(from);
    _children.insert(_children.begin() + index, std::move(moved));
}

Ref<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    checkIndex(index, numChildren());
    return _children[index];
}

int DisplayObjectContainer::getChildIndex(const Ref<DisplayObject>& child) const {
    const auto found = std::ranges::find(_children, child);
    if (found == _children.end()) {
        throw ArgumentError(fmt::format("[{}] is not a child of [{}]", child ? child->name() : "null", name()));
    }
    return static_cast<int>(found - _children.begin());
}

Ref<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
    const auto found = std::ranges::find(_children, name, &DisplayObject::name);
    return found == _children.end() ? nullptr : *found;
}

bool DisplayObjectContainer::contains(const Ref<DisplayObject>& object) const {
    return object && (object.get() == this || contains(object->parent()));
}

Ref<DisplayObject> DisplayObjectContainer::findMember(std::string_view name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (const auto& [memberName, object] : _members) {
        if (memberName == name) {
            return object;
        }
    }
    const auto placed = timelineMember(name);
    return placed ? placed : getChildByName(name);
}

void DisplayObjectContainer::setMember(std::string_view name, Ref<DisplayObject> object) {
    std::erase_if(_members, [name](const auto& member) { return member.first == name; });
    if (object) {
        _members.emplace_back(name, std::move(object));
    }
}

std::vector<Ref<DisplayObject>> DisplayObjectContainer::getObjectsUnderPoint(Point stagePoint) const {
    std::vector<Ref<DisplayObject>> found;
    collectUnder(*this, globalToLocal(stagePoint), found);
    std::ranges::reverse(found);
    return found;
}

void DisplayObjectContainer::collectUnder(const DisplayObject& object, Point point,
                                          std::vector<Ref<DisplayObject>>& found) {
    for (const auto& child : object.children()) {
        if (const auto inChild = child->pointFromParent(point)) {
            if (child->ownShapeContains(*inChild)) {
                found.push_back(child);
            }
            collectUnder(*child, *inChild, found);
        }
    }
}

} // namespace zorbel::platform
