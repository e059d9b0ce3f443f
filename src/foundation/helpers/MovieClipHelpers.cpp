/*
 * Finds, walks, places and draws display objects, keeping no state of its own. Null arguments are
 * turned away by `required` or `argument` before anything is changed. The recursive playback
 * functions all go through forEachClip, which fixes the order of the walk, and the frame script
 * functions all end in the addFrameScript that takes a frame number. Searches and walks pass
 * through containers of any kind, but playback calls reach only those that are timeline clips.
 */
#include "foundation/helpers/MovieClipHelpers.h"

#include "foundation/errors/Errors.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/ApplicationDomain.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>

namespace zorbel::foundation::MovieClipHelpers {

using namespace platform;

namespace {

constexpr const char* NO_CLIP = "MovieClip is null";
constexpr const char* NO_CONTAINER = "DisplayObjectContainer is null";
constexpr const char* NO_INTERACTIVE_OBJECT = "InteractiveObject is null";
constexpr const char* NO_OBJECT = "DisplayObject is null!!!";
constexpr double OUTLINE_THICKNESS = 2;

// Gives a reference so that callers can check and use the object in one expression. The reference
// does not own the object; the caller's Ref has to outlive it.
template <class T>
T& required(const Ref<T>& object, const char* message) {
    if (!object) {
        throw ArgumentError(message);
    }
    return *object;
}

// Does the same check as `required`, but throws the error type that takes the parameter's name
// instead of a full message.
DisplayObject& argument(const Ref<DisplayObject>& object, std::string_view name) {
    if (!object) {
        throw ArgumentNullError(name);
    }
    return *object;
}

/// A snapshot, bottom first: whatever is done to one of them may change the container.
template <class T>
std::vector<Ref<T>> childrenOfKind(const DisplayObject& container) {
    std::vector<Ref<T>> found;
    for (const auto& child : container.children()) {
        if (auto ofKind = refCast<T>(child)) {
            found.push_back(std::move(ofKind));
        }
    }
    return found;
}

/// Visits children before their parent.
void forEachClip(const Ref<DisplayObjectContainer>& container, const std::function<void(MovieClip&)>& visit,
                 bool withTop = true) {
    // `withTop` is not passed down, so it spares only the outermost clip; nested ones are visited
    // in any case. The children are collected before the parent is visited, so those that a
    // parent's new frame brings in are not reached.
    for (const auto& child : childrenOfKind<DisplayObjectContainer>(required(container, NO_CONTAINER))) {
        forEachClip(child, visit);
    }
    // A container that is no timeline clip is walked through but not visited itself.
    if (const auto clip = refCast<MovieClip>(container); clip && withTop) {
        visit(*clip);
    }
}

// Gives the start that leaves equal room on both sides. A size of 30 in an area of 101 that starts
// at 0 gives 50.5 - 15 = 35.5, rounded to 36. An object larger than the area starts before it and
// overhangs equally at both ends.
double centred(double size, double areaStart, double areaSize, bool round) {
    const double start = areaSize / 2 - size / 2 + areaStart;
    return round ? roundHalfUp(start) : start;
}

} // namespace

Ref<DisplayObject> extract(const Ref<DisplayObject>& clip, std::string_view path, std::string_view separator) {
    required(clip, NO_CLIP);
    if (path.empty()) {
        throw ArgumentError("Path is 'null' or undefined");
    }
    auto reached = clip;
    for (const auto& name : split(path, separator)) {
        const auto container = refCast<DisplayObjectContainer>(reached);
        // Three cases end the search alike: the object reached so far cannot hold children, the
        // name is empty as in "duck..beak", or there is no such member. The error then gives the
        // step that failed together with the whole path.
        reached = container && !name.empty() ? container->member(name) : nullptr;
        if (!reached) {
            throw Error(fmt::format("'{}' specified in '{}' was not found within movieclip!", name, path));
        }
    }
    return reached;
}

int label2Frame(const Ref<MovieClip>& clip, std::string_view label) {
    const auto& labels = required(clip, NO_CLIP).currentLabels();
    const auto found = std::ranges::find(labels, label, &FrameLabel::name);
    // Frames count from 1, so -1 can't be mistaken for one; addFrameScript relies on this to
    // refuse an unknown label.
    return found == labels.end() ? -1 : found->frame;
}

Ref<MovieClip> createFromAppDom(const Ref<ApplicationDomain>& domain, std::string_view className) {
    required(domain, "ApplicationDomain is null!!!");
    if (className.empty()) {
        throw ArgumentError("LibraryName is 'null'");
    }
    return domain->instantiate<MovieClip>(className);
}

bool removeFromParent(const Ref<DisplayObject>& object) {
    // The parent is read before the removal, because the answer tells of the state that was found.
    const auto parent = argument(object, "dObj").parent();
    if (parent) {
        parent->removeChild(object);
    }
    return parent != nullptr;
}

void removeAllChildren(const Ref<DisplayObjectContainer>& container) {
    required(container, "DisplayObjectContainer is null!!!").removeChildren();
}

std::vector<Ref<MovieClip>> getChildrens(const Ref<DisplayObjectContainer>& container) {
    auto clips = childrenOfKind<MovieClip>(required(container, NO_CONTAINER));
    // Children are listed bottom first, so the order is turned round. Only direct children are
    // looked at.
    std::ranges::reverse(clips);
    return clips;
}

// Sets the flag of the direct children only; the container's own flag and those of deeper objects
// stay as they are.
void setVisibilityAllChildren(const Ref<DisplayObjectContainer>& container, bool visible) {
    for (const auto& child : required(container, NO_CONTAINER).children()) {
        child->setVisible(visible);
    }
}

void gotoAndStopRecursive(const Ref<DisplayObjectContainer>& container, int frame) {
    forEachClip(container, [frame](MovieClip& clip) { clip.gotoAndStop(frame); });
}

void gotoAndStopRecursive(const Ref<DisplayObjectContainer>& container, std::string_view label) {
    forEachClip(container,
                [label](MovieClip& clip) { clip.gotoAndStop(clip.findFrame(label).value_or(clip.currentFrame())); });
}

void stopRecursive(const Ref<DisplayObjectContainer>& container, bool stopTop) {
    forEachClip(container, &MovieClip::stop, stopTop);
}

void playRecursive(const Ref<DisplayObjectContainer>& container, bool playTop) {
    forEachClip(container, &MovieClip::play, playTop);
}

// Despite the name, no playhead moves; only the caching flag is set, on the top clip too.
void gotoAndRenderRecursive(const Ref<DisplayObjectContainer>& container) {
    forEachClip(container, [](MovieClip& clip) { clip.setCacheAsBitmap(true); });
}

// Valid frames run from 1 to totalFrames, both included. False means that nothing was set; a null
// clip throws instead.
bool addFrameScript(const Ref<MovieClip>& clip, int frame, std::function<void()> script) {
    if (frame > required(clip, NO_CLIP).totalFrames() || frame < 1) {
        return false;
    }
    clip->setFrameScript(frame, std::move(script));
    return true;
}

bool addFrameScript(const Ref<MovieClip>& clip, std::string_view label, std::function<void()> script) {
    // An unknown label becomes frame -1, which the other overload refuses with false.
    return addFrameScript(clip, label2Frame(clip, label), std::move(script));
}

bool removeFrameScript(const Ref<MovieClip>& clip, int frame) {
    // An empty function takes the place of the script. The result says whether the frame exists,
    // not whether it had a script.
    return addFrameScript(clip, frame, nullptr);
}

bool removeFrameScript(const Ref<MovieClip>& clip, std::string_view label) {
    return addFrameScript(clip, label, nullptr);
}

void removeMouseInteraction(const Ref<InteractiveObject>& object) {
    required(object, NO_INTERACTIVE_OBJECT).setMouseEnabled(false);
    if (const auto container = refCast<DisplayObjectContainer>(object)) {
        container->setMouseChildren(false);
        // Only containers are descended into. Children of other kinds keep their own flag and are
        // covered by the mouseChildren switch of their parent.
        for (const auto& child : childrenOfKind<DisplayObjectContainer>(*container)) {
            removeMouseInteraction(child);
        }
    }
}

// This is no full reversal of removeMouseInteraction: the object's own mouseChildren and the flags
// of its descendants are not restored.
void enableMouseInteraction(const Ref<InteractiveObject>& object, bool stopAtEnabled) {
    required(object, NO_INTERACTIVE_OBJECT).setMouseEnabled(true);
    // With `stopAtEnabled`, ancestors above the first open one are not examined, so a closed one
    // further up stays closed. Without it, the climb goes on to the root.
    for (auto above = object->parent(); above && !(stopAtEnabled && above->mouseChildren()); above = above->parent()) {
        above->setMouseChildren(true);
    }
}

Point localToGlobal(const Ref<DisplayObject>& object, Point point) {
    return argument(object, "container").localToGlobal(point);
}

Point globalToLocal(const Ref<DisplayObject>& object, Point point) {
    return argument(object, "container").globalToLocal(point);
}

Point localToLocal(const Ref<DisplayObject>& from, Point point, const Ref<DisplayObject>& to) {
    // Global coordinates are the common ground, so the two objects need not be related. A null
    // `from` is reported before a null `to`.
    return globalToLocal(to, localToGlobal(from, point));
}

Point getRegistrationPoint(const Ref<DisplayObject>& object) {
    // This is the corner of the content, not the object's origin: a drawing that begins at (-10,
    // -20) gives (-10, -20).
    return argument(object, "displayObject").bounds().topLeft();
}

void alignCenter(const Ref<DisplayObject>& object, const Rectangle& area, bool round) {
    auto& moved = required(object, NO_OBJECT);
    // The computed left edge is assigned to x, the place of the object's origin. The result is
    // centred when the content begins at that origin.
    moved.setX(centred(moved.width(), area.x, area.width, round));
}

void alignMiddle(const Ref<DisplayObject>& object, const Rectangle& area, bool round) {
    auto& moved = required(object, NO_OBJECT);
    moved.setY(centred(moved.height(), area.y, area.height, round));
}

void alignCenterMiddle(const Ref<DisplayObject>& object, const Rectangle& area, bool round) {
    alignCenter(object, area, round);
    alignMiddle(object, area, round);
}

void setDisplayMatrix(const Ref<DisplayObject>& object) {
    // Position, scale and rotation all go, as the identity holds none of them.
    required(object, NO_OBJECT).setMatrix({});
}

void changeColor(const Ref<DisplayObject>& object, std::uint32_t colour) {
    // Drops the top byte, so 0xFF336699 is applied as 0x336699.
    required(object, NO_OBJECT).setTint(colour & 0xFFFFFF);
}

Ref<Bitmap> createBitmap(const Ref<DisplayObject>& object) {
    const auto pose = required(object, NO_OBJECT).matrix();
    const auto shown = pose.apply(object->bounds());
    // Sizes are rounded up so that a fraction of a pixel at the edge is not cut off.
    const auto pixels = create<BitmapData>(toInt(std::ceil(shown.width)), toInt(std::ceil(shown.height)));
    // The shift comes after the object's own transform and brings its top left corner to (0, 0).
    // Bounds starting at (-10, -5), moved by (100, 50), appear at (90, 45) and are shifted by
    // (-90, -45). The object's position is thus not part of the returned bitmap.
    pixels->draw(*object, pose.then(Matrix::translation(-shown.x, -shown.y)));
    return create<Bitmap>(pixels);
}

void drawBounds(const Ref<Sprite>& sprite) {
    // Bounds are taken before drawing, because the outline becomes part of the same drawing.
    const auto bounds = required(sprite, NO_OBJECT).bounds();
    sprite->graphics().lineStyle(OUTLINE_THICKNESS);
    sprite->graphics().drawRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

void drawPoint(const Ref<Sprite>& sprite, Point point) {
    auto& graphics = required(sprite, NO_OBJECT).graphics();
    graphics.lineStyle(OUTLINE_THICKNESS, 0xFF0000);
    // Each arm reaches 2 to either side: for (10, 10) the lines run from (8, 10) to (12, 10) and
    // from (10, 8) to (10, 12).
    for (const Point arm : {Point{2, 0}, Point{0, 2}}) {
        graphics.moveTo(point.x - arm.x, point.y - arm.y);
        graphics.lineTo(point.x + arm.x, point.y + arm.y);
    }
}

} // namespace zorbel::foundation::MovieClipHelpers
