/*
 * Places an object among its parents and answers where it is, what it covers and what is to be
 * drawn. The pose and the pivot give a matrix, and everything else builds on it. Bounds and draw
 * lists pass matrices down the tree and join them on the way, while hit tests carry the point down
 * through the inverses. A clip is in the parent's coordinates, so it is applied before the
 * object's own matrix comes into play. Values set by code are flagged, and animate() leaves those
 * alone.
 */
#include "platform/display/DisplayObject.h"

#include "platform/display/Stage.h"
#include "platform/render/Picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorbel::platform {

Ref<Stage> DisplayObject::stage() const {
    auto top = refTo(const_cast<DisplayObject*>(this));
    while (auto above = top->parent()) {
        top = std::move(above);
    }
    return refCast<Stage>(top);
}

Ref<EventDispatcher> DisplayObject::eventParent() const {
    return parent();
}

double DisplayObject::rotation() const {
    // The result lies between -180 and 180, so 270 is reported as -90.
    return std::remainder(_pose.rotation, 360);
}

// Values that are not finite are ignored. One accepted value is enough for animate() to leave
// position, scale and rotation alone together.
void DisplayObject::place(double& field, double value) {
    if (std::isfinite(value)) {
        field = value;
        _placedByCode = true;
    }
}

void DisplayObject::setPosition(Point position) {
    setX(position.x);
    setY(position.y);
}

void DisplayObject::setScale(double scale) {
    setScaleX(scale);
    setScaleY(scale);
}

void DisplayObject::setAlpha(double alpha) {
    if (std::isfinite(alpha)) {
        _pose.alpha = alpha;
        _fadedByCode = true;
    }
}

void DisplayObject::setVisible(bool visible) {
    _pose.visible = visible;
    _shownByCode = true;
}

void DisplayObject::setGlow(const std::optional<GlowFilter>& glow) {
    _glow = glow;
    // The halo was made for the former glow.
    _halo = nullptr;
}

void DisplayObject::animate(const Pose& pose) {
    // Both are picked out first, because taking over the whole pose would overwrite what code has
    // set.
    const double alpha = _fadedByCode ? _pose.alpha : pose.alpha;
    const bool visible = _shownByCode ? _pose.visible : pose.visible;
    if (!_placedByCode) {
        _pose = pose;
    }
    _pose.alpha = alpha;
    _pose.visible = visible;
}

double DisplayObject::width() const {
    return boundsInParentUnder({}).width;
}

double DisplayObject::height() const {
    return boundsInParentUnder({}).height;
}

void DisplayObject::setWidth(double width) {
    // Without rotation the scale follows from the unscaled width, and its sign is kept: an object
    // 50 wide with scale -2 gets -4 for a width of 200. A turned object has its present scale
    // multiplied by the wanted width over the present one.
    setScaleX(_pose.rotation == 0 ? std::copysign(width / bounds().width, scaleX()) : scaleX() * width / this->width());
}

void DisplayObject::setHeight(double height) {
    setScaleY(_pose.rotation == 0 ? std::copysign(height / bounds().height, scaleY())
                                  : scaleY() * height / this->height());
}

Matrix DisplayObject::matrix() const {
    Matrix matrix = Matrix::scaling(_pose.scaleX, _pose.scaleY);
    if (_pose.rotation != 0) {
        matrix = matrix.then(Matrix::rotation(_pose.rotation));
    }
    // Scaling and turning happen around the pivot, so the shift they give it is taken back. With a
    // pivot at (10, 0), scale 2 and x 5, the pivot moves to 20, the drift is -10 and tx is -5,
    // which puts the pivot at 15, that is x plus 10.
    const Point drift = _pivot - matrix.apply(_pivot);
    matrix.tx = _pose.x + drift.x;
    matrix.ty = _pose.y + drift.y;
    return matrix;
}

// A negative determinant means a mirrored matrix, and the sign is put into the x scale. Rotation
// is read from c and d, which that sign does not touch. A skew cannot be held by a pose and is
// lost. The position undoes the pivot's part in matrix().
void DisplayObject::setMatrix(const Matrix& matrix) {
    const bool mirrored = matrix.a * matrix.d < matrix.b * matrix.c;
    setScaleX(std::hypot(matrix.a, matrix.b) * (mirrored ? -1 : 1));
    setScaleY(std::hypot(matrix.c, matrix.d));
    setRotation(std::atan2(-matrix.c, matrix.d) * 180 / std::numbers::pi);
    setPosition(matrix.apply(_pivot) - _pivot);
}

Matrix DisplayObject::concatenatedMatrix() const {
    const auto above = parent();
    return above ? matrix().then(above->concatenatedMatrix()) : matrix();
}

Point DisplayObject::globalToLocal(Point point) const {
    // A matrix without an inverse, as with a scale of 0, gives the origin.
    const auto inverse = concatenatedMatrix().inverted();
    return inverse ? inverse->apply(point) : Point();
}

Point DisplayObject::mousePosition() const {
    return globalToLocal(Stage::getInstance().pointer().position());
}

Rectangle DisplayObject::ownBounds() const {
    const auto own = picture();
    return own ? own->bounds() : Rectangle();
}

Rectangle DisplayObject::boundsUnder(const Matrix& transform) const {
    const Rectangle own = ownBounds();
    // An object without a picture counts as a point, so its box still has a place.
    Rectangle all = transform.apply(own.isEmpty() ? Rectangle{own.x, own.y} : own);
    for (const auto& child : children()) {
        if (const Rectangle box = child->boundsInParentUnder(transform); !box.isEmpty()) {
            all = all.united(box);
        }
    }
    return all;
}

Rectangle DisplayObject::boundsInParentUnder(const Matrix& transform) const {
    // The matrices are joined before any box is taken, as a box around an already turned box would
    // be too large.
    const Rectangle box = boundsUnder(matrix().then(transform));
    return _clip ? box.intersection(transform.apply(*_clip)) : box;
}

// The two near cases need no inverse, so they work even where the space is scaled to 0. Any other
// space is reached by way of the top of the tree.
Rectangle DisplayObject::getBounds(const DisplayObject& space) const {
    if (&space == this) {
        return bounds();
    }
    const auto above = parent();
    if (&space == above.get()) {
        return boundsInParentUnder({});
    }
    const Matrix toStage = above ? above->concatenatedMatrix() : Matrix();
    const auto toSpace = space.concatenatedMatrix().inverted();
    return toSpace ? boundsInParentUnder(toStage.then(*toSpace)) : Rectangle();
}

// The box test ignores visibility, whereas the test by shape fails for a hidden object or a point
// outside the clip.
bool DisplayObject::hitTestPoint(Point stagePoint, bool byShape) const {
    const auto above = parent();
    if (!byShape) {
        return boundsInParentUnder(above ? above->concatenatedMatrix() : Matrix()).contains(stagePoint);
    }
    const auto point = pointFromParent(above ? above->globalToLocal(stagePoint) : stagePoint);
    return point && shapeContains(*point);
}

std::optional<Point> DisplayObject::pointFromParent(Point point) const {
    if (!_pose.visible || (_clip && !_clip->contains(point))) {
        return std::nullopt;
    }
    const auto inverse = matrix().inverted();
    return inverse ? std::optional(inverse->apply(point)) : std::nullopt;
}

bool DisplayObject::ownShapeContains(Point point) const {
    const auto own = picture();
    return own && own->bounds().contains(point) && own->covers(point);
}

bool DisplayObject::surfaceContains(Point point) const {
    // With `_hitByBox` the gaps between children count as well, since the bounds enclose them all.
    return _hitByBox ? bounds().contains(point) : ownShapeContains(point);
}

bool DisplayObject::shapeContains(Point point) const {
    return surfaceContains(point) || std::ranges::any_of(children(), [point](const Ref<DisplayObject>& child) {
               const auto inChild = child->pointFromParent(point);
               return inChild && child->shapeContains(*inChild);
           });
}

// The object's own pose, clip and tint are left out here; flattenContent() applies those of each
// child.
void DisplayObject::flatten(DrawList& list, const Matrix& transform) const {
    flattenAs(list, {.matrix = transform});
}

void DisplayObject::flattenAs(DrawList& list, const DrawItem& look) const {
    if (_glow) {
        DrawItem& item = list.emplace_back(look);
        // The glow needs an owner other than the object itself, which owns the item of its
        // picture.
        item.owner = &_halo;
        item.picture = halo(*_glow);
    }
    flattenContent(list, look);
}

void DisplayObject::flattenContent(DrawList& list, const DrawItem& look) const {
    if (auto own = picture(); own && !own->isBlank()) {
        DrawItem& item = list.emplace_back(look);
        item.owner = this;
        item.picture = std::move(own);
    }
    for (const auto& child : children()) {
        // A hidden or fully faded child takes everything below it out of the list.
        if (!child->_pose.visible || child->_pose.alpha <= 0) {
            continue;
        }
        DrawItem inner = look;
        inner.matrix = child->matrix().then(look.matrix);
        // Alpha multiplies down the tree, so 0.5 within 0.5 gives 0.25, and a value above 1 counts
        // as 1.
        inner.alpha *= std::min(child->_pose.alpha, 1.0);
        // The outermost tint wins over those further in.
        inner.tint = look.tint ? look.tint : child->_tint;
        if (const auto& clip = child->_clip) {
            const Rectangle box = look.matrix.apply(*clip);
            inner.clip = look.clip ? look.clip->intersection(box) : box;
            // Under a turned matrix the box is larger than the clip: a square of 100 turned by 45
            // degrees has a box about 141 wide. So the exact rectangle goes along, with the matrix
            // that leads back to its coordinates.
            if (look.matrix.b != 0 || look.matrix.c != 0) {
                inner.tiltedClips.push_back({*clip, look.matrix.inverted().value_or(Matrix())});
            }
        }
        child->flattenAs(list, inner);
    }
}

Ref<const Picture> DisplayObject::halo(const GlowFilter& glow) const {
    DrawList content;
    // The content is gathered without the glow, since flattenAs() would call halo() again without
    // end. It uses a default look, so the object's place and alpha come in only with the item that
    // shows the halo.
    flattenContent(content, {});
    _halo = makeGlowPicture(std::move(content), glow, _halo);
    return _halo;
}

} // namespace zorbel::platform
