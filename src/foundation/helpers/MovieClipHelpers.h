// The toolbox for trees of clips. A null argument, which is what missing art looks like, is an `ArgumentError`.
#pragma once

#include "platform/core/Errors.h"
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zorbel::platform {
class ApplicationDomain;
class Bitmap;
class DisplayObject;
class DisplayObjectContainer;
class InteractiveObject;
class MovieClip;
class Sprite;
} // namespace zorbel::platform

namespace zorbel::foundation::MovieClipHelpers {

/// The object at a path of instance names, such as "duck.head.beak". Throws an `Error` that names the missing one.
[[nodiscard]] Ref<platform::DisplayObject> extract(const Ref<platform::DisplayObject>& clip, std::string_view path,
                                                   std::string_view separator = ".");

/// The same, as a T. Throws too when the object is of another kind.
template <class T>
[[nodiscard]] Ref<T> extract(const Ref<platform::DisplayObject>& clip, std::string_view path) {
    if (auto found = refCast<T>(extract(clip, path))) {
        return found;
    }
    throw platform::Error("'" + std::string(path) + "' is not the kind of display object that was expected!");
}

/// The frame of the first label of that name, or -1.
[[nodiscard]] int label2Frame(const Ref<platform::MovieClip>& clip, std::string_view label);

/// A new instance of a library symbol; null when it is no timeline clip. Throws when the name is unknown.
[[nodiscard]] Ref<platform::MovieClip> createFromAppDom(const Ref<platform::ApplicationDomain>& domain,
                                                        std::string_view className);

/// Says whether the object had a parent.
bool removeFromParent(const Ref<platform::DisplayObject>& object);
void removeAllChildren(const Ref<platform::DisplayObjectContainer>& container);
/// The children that are timeline clips, topmost first.
[[nodiscard]] std::vector<Ref<platform::MovieClip>>
getChildrens(const Ref<platform::DisplayObjectContainer>& container);
void setVisibilityAllChildren(const Ref<platform::DisplayObjectContainer>& container, bool visible);

/// Children go before their parent. A clip without the label is only stopped.
void gotoAndStopRecursive(const Ref<platform::DisplayObjectContainer>& container, int frame = 1);
void gotoAndStopRecursive(const Ref<platform::DisplayObjectContainer>& container, std::string_view label);
void stopRecursive(const Ref<platform::DisplayObjectContainer>& container, bool stopTop = true);
void playRecursive(const Ref<platform::DisplayObjectContainer>& container, bool playTop = true);
/// Asks for every clip of the tree to be cached as a bitmap.
void gotoAndRenderRecursive(const Ref<platform::DisplayObjectContainer>& container);

/// Says whether the clip has that frame.
bool addFrameScript(const Ref<platform::MovieClip>& clip, int frame, std::function<void()> script);
bool addFrameScript(const Ref<platform::MovieClip>& clip, std::string_view label, std::function<void()> script);
bool removeFrameScript(const Ref<platform::MovieClip>& clip, int frame);
bool removeFrameScript(const Ref<platform::MovieClip>& clip, std::string_view label);

/// Turns pointer input off for the object and every container below it.
void removeMouseInteraction(const Ref<platform::InteractiveObject>& object);
/// Turns the object's own pointer input on, and lets it through the ancestors: up to the first that lets it through
/// already, or up to the root.
void enableMouseInteraction(const Ref<platform::InteractiveObject>& object, bool stopAtEnabled = true);

[[nodiscard]] platform::Point localToGlobal(const Ref<platform::DisplayObject>& object, platform::Point point);
[[nodiscard]] platform::Point globalToLocal(const Ref<platform::DisplayObject>& object, platform::Point point);
[[nodiscard]] platform::Point localToLocal(const Ref<platform::DisplayObject>& from, platform::Point point,
                                           const Ref<platform::DisplayObject>& to);
/// The top left corner of the object's bounds, in its own coordinates.
[[nodiscard]] platform::Point getRegistrationPoint(const Ref<platform::DisplayObject>& object);

void alignCenter(const Ref<platform::DisplayObject>& object, const platform::Rectangle& area, bool round = true);
void alignMiddle(const Ref<platform::DisplayObject>& object, const platform::Rectangle& area, bool round = true);
void alignCenterMiddle(const Ref<platform::DisplayObject>& object, const platform::Rectangle& area, bool round = true);
/// Sets the object's transform to the identity.
void setDisplayMatrix(const Ref<platform::DisplayObject>& object);

/// Paints the whole object in one colour, 0xRRGGBB.
void changeColor(const Ref<platform::DisplayObject>& object, std::uint32_t colour);
/// A snapshot of the object on white.
[[nodiscard]] Ref<platform::Bitmap> createBitmap(const Ref<platform::DisplayObject>& object);
/// Outlines the sprite's bounds in its own drawing.
void drawBounds(const Ref<platform::Sprite>& sprite);
/// Marks the point with a small red cross in the sprite's own drawing.
void drawPoint(const Ref<platform::Sprite>& sprite, platform::Point point);

} // namespace zorbel::foundation::MovieClipHelpers
