/*
 * Chooses, for one draw item, which raster shows it and how that raster is placed on the screen.
 * The public functions each stand for a state of motion and pick a raster key: of the exact pose,
 * snapped to whole pixels, shared between angles, or kept from the last frame. Each path ends in
 * stampOf, which turns key and placement into the box to draw. Nothing is stored here, so a caller
 * must pass in the last key or stamp for its raster to be reused.
 */
#include "platform/render/Stamp.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>

namespace zorbel::platform {
namespace {

constexpr double SUBPIXEL = 1.0 / 16;
/// How far from its own scale a raster may be shown when a new one would cost too much.
constexpr double MOST_SHRINKING = 0.5;
constexpr double MOST_STRETCHING = 1.5;

double roundTo(double value, double step) {
    return std::floor(value / step + 0.5) * step;
}

Matrix linearPart(const Matrix& matrix) {
    return {matrix.a, matrix.b, matrix.c, matrix.d, 0, 0};
}

double areaOf(const Rectangle& rectangle) {
    return rectangle.width * rectangle.height;
}

// Measures the upright box around the transformed picture, including what lies off the screen.
double areaOnScreen(const DrawItem& item) {
    return areaOf(item.matrix.apply(item.picture->bounds()));
}

bool showsPixelForPixel(const DrawItem& item) {
    constexpr double NEAR = 1e-4;
    const Matrix& matrix = item.matrix;
    // The translation is left out on purpose: such a picture may lie between pixels, and snapped()
    // then rounds its position.
    return std::abs(matrix.a - 1) + std::abs(matrix.b) + std::abs(matrix.c) + std::abs(matrix.d - 1) < NEAR &&
           item.picture->pixels();
}

/// A new raster of a large picture would cost a frame, so its old one must do for longer.
bool isLarge(const DrawItem& item, const PixelBox& screen) {
    return areaOnScreen(item) > static_cast<double>(screen.area()) / 16;
}

bool isScenery(const DrawItem& item, const PixelBox& screen) {
    return areaOnScreen(item) > std::max(static_cast<double>(screen.area()) / 6, 1e5);
}

bool snapsToPixels(const DrawItem& item, const PixelBox& screen) {
    return showsPixelForPixel(item) || (item.matrix.b == 0 && item.matrix.c == 0 && isScenery(item, screen));
}

/// The raster that just holds the picture under the transform, which only keeps its place between pixels.
RasterKey keyFor(const DrawItem& item, Matrix transform) {
    // Whole pixels are dropped, so that a move by whole pixels keeps the key. An offset of 10.30
    // and one of 57.30 both become 0.3125, and sixteenths are exact in binary, so the keys compare
    // equal.
    transform.tx = roundTo(transform.tx - std::floor(transform.tx), SUBPIXEL);
    transform.ty = roundTo(transform.ty - std::floor(transform.ty), SUBPIXEL);
    const PixelBox box = PixelBox::around(transform.apply(item.picture->bounds()));
    transform.tx -= box.left;
    transform.ty -= box.top;
    return {item.picture->id(), transform, std::max(box.width(), 1), std::max(box.height(), 1), item.tint};
}

Stamp stampOf(const DrawItem& item, const PixelBox& screen, const RasterKey& key, const Matrix& placement) {
    Stamp stamp{key, placement, {}, toInt(std::clamp(item.alpha, 0.0, 1.0) * 255 + 0.5), item.tiltedClips};
    const Rectangle raster = PixelBox{0, 0, key.width, key.height}.toRectangle();
    // Filtering fades a raster out over half a pixel beyond its edge, so the box must take in that
    // rim or the edge would be cut hard.
    const double fringe = stamp.isAligned() || stamp.isPlain() ? 0 : 0.5;
    stamp.box = PixelBox::nearest(placement.apply(raster.inflated(fringe))).intersection(screen);
    if (item.clip) {
        stamp.box = stamp.box.intersection(PixelBox::nearest(*item.clip));
    }
    return stamp;
}

/// A raster of the very pose, on whole pixels.
Stamp exact(const DrawItem& item, const PixelBox& screen) {
    // The key holds the rounded fraction and the placement the whole rest. With the bounds
    // starting at 0, an offset of 10.30 gives 0.3125 in the key and a placement of 9.9875 rounded
    // to 10.
    const RasterKey key = keyFor(item, item.matrix);
    return stampOf(item, screen, key,
                   Matrix::translation(roundHalfUp(item.matrix.tx - key.transform.tx),
                                       roundHalfUp(item.matrix.ty - key.transform.ty)));
}

Stamp stretched(const DrawItem& item, const PixelBox& screen, const RasterKey& key) {
    // Leads from the raster back to the picture and on to the screen: a raster made at scale 2 for
    // an item at scale 3 is placed at 1.5.
    return stampOf(item, screen, key, key.transform.inverted().value_or(Matrix()).then(item.matrix));
}

/// One pixel from the picture's middle, spread over its place.
Stamp plain(const DrawItem& item, const PixelBox& screen) {
    const Point middle = item.picture->bounds().center();
    const Rectangle shown = item.matrix.apply(item.picture->bounds());
    // The key does not depend on the item's matrix, so one pixel serves every size and position.
    const Matrix closeUp = Matrix::translation(-middle.x, -middle.y).then(Matrix::scaling(1000, 1000));
    return stampOf(item, screen, {item.picture->id(), closeUp, 1, 1, item.tint},
                   {shown.width, 0, 0, shown.height, shown.x, shown.y});
}

/// Fills whole pixels, so that an opaque picture stays opaque to its edge and no seam opens beside it.
Stamp snapped(const DrawItem& item, const PixelBox& screen) {
    if (item.picture->isPlain()) {
        return plain(item, screen);
    }
    const Rectangle bounds = item.picture->bounds();
    const Rectangle shown = item.matrix.apply(bounds);
    const bool natural = showsPixelForPixel(item);
    const Rectangle size = natural ? bounds : PixelBox::around({0, 0, shown.width, shown.height}).toRectangle();
    // The sign keeps a mirrored picture mirrored. Its transformed corner is then negative, and the
    // translation below brings it back to the raster's origin.
    Matrix transform = Matrix::scaling(std::copysign(size.width / bounds.width, item.matrix.a),
                                       std::copysign(size.height / bounds.height, item.matrix.d));
    const Point corner = transform.apply(bounds).topLeft();
    transform = transform.then(Matrix::translation(-corner.x, -corner.y));
    const RasterKey key{item.picture->id(), transform, toInt(size.width), toInt(size.height), item.tint};
    // Only the placement knows the position, so the key stays the same while the item slides.
    return stampOf(item, screen, key, Matrix::translation(roundHalfUp(shown.x), roundHalfUp(shown.y)));
}

/// Below 1 for a picture that shows so large that its raster must be coarser than the screen.
double affordableScale(const DrawItem& item, const PixelBox& screen) {
    constexpr double MAX_SIDE = Pixels::MAX_SIDE - 8;
    const double maxArea = std::clamp(3.0 * static_cast<double>(screen.area()), 4e6, Pixels::MAX_AREA * 0.9);
    const Rectangle shown = item.matrix.apply(item.picture->bounds());
    // The area shrinks with the square of the scale: a picture that shows at four times the
    // allowed area gets 0.5, unless its longer side demands less.
    return std::min(MAX_SIDE / std::max(shown.width, shown.height), std::sqrt(maxArea / areaOf(shown)));
}

/// Upright, at the nearest of a limited set of scales: one raster serves every angle, and many items.
Matrix sharedPose(const Matrix& matrix) {
    // Neighbouring scales lie about 4.4% apart: 1.5 becomes 2^(9/16), about 1.477. Rotation and
    // mirroring are lost here and come back through the placement.
    constexpr double STEPS_PER_DOUBLING = 16;
    const auto nearest = [](double scale) {
        return std::exp2(std::round(std::log2(scale) * STEPS_PER_DOUBLING) / STEPS_PER_DOUBLING);
    };
    return Matrix::scaling(nearest(std::hypot(matrix.a, matrix.b)), nearest(std::hypot(matrix.c, matrix.d)));
}

/// Whether the raster, to show under the matrix, is stretched by no less and no more than that along both axes.
bool stretchesWithin(const RasterKey& key, const Matrix& matrix, double least, double most) {
    const Matrix& own = key.transform;
    // These are squared ratios, so the limits are squared too, which spares the roots.
    const double across = (matrix.a * matrix.a + matrix.b * matrix.b) / (own.a * own.a + own.b * own.b);
    const double down = (matrix.c * matrix.c + matrix.d * matrix.d) / (own.c * own.c + own.d * own.d);
    return std::min(across, down) >= least * least && std::max(across, down) <= most * most;
}

} // namespace

bool Stamp::isAligned() const {
    return placement == Matrix::translation(std::floor(placement.tx), std::floor(placement.ty));
}

bool Stamp::hides(const PixelBox& area, const Raster& raster) const {
    if (opacity < 255 || !tiltedClips.empty() || box.intersection(area) != area) {
        return false;
    }
    // Only rows need comparing, since the box already bounds the columns. With a placement at 100
    // and opaque rows 10 to 50, areas between 110 and 150 are hidden.
    return isPlain() ? raster.opaqueBottom == 1
                     : isAligned() && area.top >= placement.ty + raster.opaqueTop &&
                           area.bottom <= placement.ty + raster.opaqueBottom;
}

Stamp restingStamp(const DrawItem& item, const PixelBox& screen) {
    if (const double scale = affordableScale(item, screen); scale < 1 && !showsPixelForPixel(item)) {
        // Without the translation in the key, moving such a picture needs no new raster.
        return stretched(item, screen, keyFor(item, linearPart(item.matrix).then(Matrix::scaling(scale, scale))));
    }
    return snapsToPixels(item, screen) ? snapped(item, screen) : exact(item, screen);
}

Stamp movingStamp(const DrawItem& item, const PixelBox& screen, const RasterKey& last) {
    if (snapsToPixels(item, screen)) {
        // Snapping while in motion is worth it only if the raster is there already; a changing
        // size would ask for a new one at almost every step.
        if (Stamp stamp = snapped(item, screen); stamp.key == last) {
            return stamp;
        }
    }
    const bool large = isLarge(item, screen);
    // The narrow range is wider than half a step of sharedPose, so a scale that wavers between two
    // steps does not switch rasters each time.
    if (stretchesWithin(last, item.matrix, large ? MOST_SHRINKING : 0.94, large ? MOST_STRETCHING : 1.04)) {
        return stretched(item, screen, last);
    }
    if (const double scale = affordableScale(item, screen); scale < 1) {
        // The limits are relative to the coarser raster it would get. At a scale of 0.5 that one
        // is stretched by 2, so the last may be stretched by 1 to 3.
        return stretchesWithin(last, item.matrix, MOST_SHRINKING / scale, MOST_STRETCHING / scale)
                   ? stretched(item, screen, last)
                   : restingStamp(item, screen);
    }
    return sharedStamp(item, screen);
}

Stamp sharedStamp(const DrawItem& item, const PixelBox& screen) {
    const RasterKey shared = keyFor(item, sharedPose(item.matrix));
    const bool fits = !isLarge(item, screen) && shared.width <= screen.width() && shared.height <= screen.height();
    return fits ? stretched(item, screen, shared) : restingStamp(item, screen);
}

std::optional<Stamp> makeshiftStamp(const DrawItem& item, const PixelBox& screen, const RasterKey& last) {
    // Accepts for any size the range that movingStamp grants only to large items. Without a value,
    // the caller has to keep the stamp it wanted.
    return stretchesWithin(last, item.matrix, MOST_SHRINKING, MOST_STRETCHING)
               ? std::optional(stretched(item, screen, last))
               : std::nullopt;
}

Stamp unmovedStamp(const DrawItem& item, const PixelBox& screen, const Stamp& last) {
    // The old placement holds only while the item's matrix is unchanged. Alpha and clips may
    // differ, so opacity and box are worked out anew.
    return stampOf(item, screen, last.key, last.placement);
}

} // namespace zorbel::platform
