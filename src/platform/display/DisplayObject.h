// Anything that can stand in the display tree.
#pragma once

#include "platform/core/EventDispatcher.h"
#include "platform/core/Geometry.h"
#include "platform/render/GlowFilter.h"

#include <cstdint>
#include <span>

namespace zorbel::platform {

class DisplayObjectContainer;
class Picture;
class Stage;
struct DrawItem;

/// Where and how an object stands in its parent.
struct Pose {
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    double alpha = 1;
    bool visible = true;
};

/// Dispatches `Event::ADDED_TO_STAGE` and `Event::REMOVED_FROM_STAGE`. The frame event comes from
/// `Runtime::frames()`, not from here. Setters ignore a number that is not finite.
class DisplayObject : public EventDispatcher {
public:
    [[nodiscard]] const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    [[nodiscard]] Ref<DisplayObjectContainer> parent() const { return _parent.lock(); }
    /// Null while the object is not on the stage.
    [[nodiscard]] Ref<Stage> stage() const;

    [[nodiscard]] double x() const { return _pose.x; }
    [[nodiscard]] double y() const { return _pose.y; }
    [[nodiscard]] Point position() const { return {_pose.x, _pose.y}; }
    [[nodiscard]] double scaleX() const { return _pose.scaleX; }
    [[nodiscard]] double scaleY() const { return _pose.scaleY; }
    /// Degrees clockwise, from -180 to 180.
    [[nodiscard]] double rotation() const;
    [[nodiscard]] double alpha() const { return _pose.alpha; }
    [[nodiscard]] bool visible() const { return _pose.visible; }
    void setX(double x) { place(_pose.x, x); }
    void setY(double y) { place(_pose.y, y); }
    void setPosition(Point position);
    void setScaleX(double scale) { place(_pose.scaleX, scale); }
    void setScaleY(double scale) { place(_pose.scaleY, scale); }
    void setScale(double scale);
    void setRotation(double degrees) { place(_pose.rotation, degrees); }
    void setAlpha(double alpha);
    void setVisible(bool visible);

    /// The size of the bounds in the parent. Setting one sets that scale; an empty object stays as it is.
    [[nodiscard]] double width() const;
    [[nodiscard]] double height() const;
    virtual void setWidth(double width);
    virtual void setHeight(double height);

    /// From the object's coordinates to its parent's.
    [[nodiscard]] Matrix matrix() const;
    /// Sets position, scale and rotation. A skew is lost.
    void setMatrix(const Matrix& matrix);
    /// From the object's coordinates to the stage's.
    [[nodiscard]] Matrix concatenatedMatrix() const;
    [[nodiscard]] Point localToGlobal(Point point) const { return concatenatedMatrix().apply(point); }
    [[nodiscard]] Point globalToLocal(Point point) const;

    /// The box round the object and all in it, hidden children too, in its own coordinates.
    [[nodiscard]] Rectangle bounds() const { return boundsUnder({}); }
    /// The same box in the coordinates of another object.
    [[nodiscard]] Rectangle getBounds(const DisplayObject& space) const;
    /// Whether a point of the stage lies in the bounding box or, with `byShape`, on something drawn.
    [[nodiscard]] bool hitTestPoint(Point stagePoint, bool byShape = false) const;

    /// Where the pointer is, or last was, in the object's coordinates.
    [[nodiscard]] Point mousePosition() const;
    [[nodiscard]] double mouseX() const { return mousePosition().x; }
    [[nodiscard]] double mouseY() const { return mousePosition().y; }

    /// Only what lies in this rectangle of the parent's coordinates is shown, measured and tapped.
    [[nodiscard]] const std::optional<Rectangle>& clip() const { return _clip; }
    void setClip(const std::optional<Rectangle>& clip) { _clip = clip; }
    /// The colour transform: paints the object all in one 0xRRGGBB colour, and keeps its alpha.
    [[nodiscard]] std::optional<std::uint32_t> tint() const { return _tint; }
    void setTint(std::optional<std::uint32_t> color) { _tint = color; }
    [[nodiscard]] const std::optional<GlowFilter>& glow() const { return _glow; }
    void setGlow(const std::optional<GlowFilter>& glow);
    /// A hint only: the renderer keeps a raster of every drawing anyway.
    [[nodiscard]] bool cacheAsBitmap() const { return _cacheAsBitmap; }
    void setCacheAsBitmap(bool cache) { _cacheAsBitmap = cache; }

    /// Bottom first; none unless this is a container. The view ends with the next change to the children.
    [[nodiscard]] virtual std::span<const Ref<DisplayObject>> children() const { return {}; }

    /// Appends what the object shows, seen through the transform in place of its own pose.
    void flatten(std::vector<DrawItem>& list, const Matrix& transform) const;

protected:
    /// What the object itself shows, below its children; null for nothing.
    [[nodiscard]] virtual Ref<const Picture> picture() const { return nullptr; }
    /// The extent and the shape of that. They are the picture's unless overridden.
    [[nodiscard]] virtual Rectangle ownBounds() const;
    [[nodiscard]] virtual bool ownShapeContains(Point point) const;

    [[nodiscard]] Ref<EventDispatcher> eventParent() const override;

private:
    friend class DisplayObjectContainer;
    friend class MovieClip;
    friend class Pointer;

    void place(double& field, double value);
    /// Takes from a timeline's pose whatever code has not taken over.
    void animate(const Pose& pose);
    [[nodiscard]] Rectangle boundsUnder(const Matrix& transform) const;
    [[nodiscard]] Rectangle boundsInParentUnder(const Matrix& transform) const;
    /// The parent's point in the object's coordinates; none where the object cannot show.
    [[nodiscard]] std::optional<Point> pointFromParent(Point point) const;
    [[nodiscard]] bool surfaceContains(Point point) const;
    [[nodiscard]] bool shapeContains(Point point) const;
    void flattenAs(std::vector<DrawItem>& list, const DrawItem& look) const;
    void flattenContent(std::vector<DrawItem>& list, const DrawItem& look) const;
    [[nodiscard]] Ref<const Picture> halo(const GlowFilter& glow) const;

    std::string _name;
    WeakRef<DisplayObjectContainer> _parent;
    Pose _pose;
    Point _pivot;
    std::optional<Rectangle> _clip;
    std::optional<std::uint32_t> _tint;
    std::optional<GlowFilter> _glow;
    mutable Ref<const Picture> _halo;
    bool _placedByCode = false;
    bool _fadedByCode = false;
    bool _shownByCode = false;
    bool _hitByBox = false;
    bool _leaving = false;
    bool _cacheAsBitmap = false;
};

/// An object that can be the target of pointer and key events.
class InteractiveObject : public DisplayObject {
public:
    /// When off, taps go to whatever else is there, or failing that to the nearest ancestor that takes them.
    [[nodiscard]] bool mouseEnabled() const { return _mouseEnabled; }
    void setMouseEnabled(bool enabled) { _mouseEnabled = enabled; }

private:
    bool _mouseEnabled = true;
};

} // namespace zorbel::platform
