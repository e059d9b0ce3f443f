#include "platform/render/Stamp.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>

namespace zorbel::platform {
namespace {

/// How far, in pixels, the rim of a moving picture may stray so that it can share a raster.
constexpr double POSE_TOLERANCE = 0.25;
constexpr double SUBPIXEL = 1.0 / 16;

double roundTo(double value, double step) {
    return std::floor(value / step + 0.5) * step;
}

Matrix linearPart(const Matrix& matrix) {
    return {matrix.a, matrix.b, matrix.c, matrix.d, 0, 0};
}

double areaOf(const Rectangle& rectangle) {
    return rectangle.width * rectangle.height;
}

double areaOnScreen(const DrawItem& item) {
    return areaOf(item.matrix.apply(item.picture->bounds()));
}

bool showsPixelForPixel(const DrawItem& item) {
    constexpr double NEAR = 1e-4;
    const Matrix& matrix = item.matrix;
    return std::abs(matrix.a - 1) + std::abs(matrix.b) + std::abs(matrix.c) + std::abs(matrix.d - 1) < NEAR &&
           item.picture->pixels();
}

bool snapsToPixels(const DrawItem& item, const PixelBox& screen) {
    return showsPixelForPixel(item) || (item.matrix.b == 0 && item.matrix.c == 0 && isScenery(item, screen));
}

/// The raster that just holds the picture under the transform, which only keeps its place between pixels.
RasterKey keyFor(const DrawItem& item, Matrix transform) {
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
    const bool slides = linearPart(placement) == Matrix();
    stamp.box = PixelBox::around(placement.apply(slides ? raster : raster.inflated(1))).intersection(screen);
    if (item.clip) {
        stamp.box = stamp.box.intersection(PixelBox::nearest(*item.clip));
    }
    return stamp;
}

/// Moves the raster, unchanged, until its middle is where the picture's should be.
Stamp slid(const DrawItem& item, const PixelBox& screen, const RasterKey& key, double step) {
    const Point middle = item.picture->bounds().center();
    const Point offset = item.matrix.apply(middle) - key.transform.apply(middle);
    return stampOf(item, screen, key, Matrix::translation(roundTo(offset.x, step), roundTo(offset.y, step)));
}

Stamp stretched(const DrawItem& item, const PixelBox& screen, const RasterKey& key) {
    return stampOf(item, screen, key, key.transform.inverted().value_or(Matrix()).then(item.matrix));
}

/// Fills whole pixels, so that an opaque picture stays opaque to its edge and no seam opens beside it.
Stamp snapped(const DrawItem& item, const PixelBox& screen) {
    const Rectangle bounds = item.picture->bounds();
    const Rectangle shown = item.matrix.apply(bounds);
    const bool natural = showsPixelForPixel(item);
    const Rectangle size = natural ? bounds : PixelBox::around({0, 0, shown.width, shown.height}).toRectangle();
    Matrix transform = Matrix::scaling(std::copysign(size.width / bounds.width, item.matrix.a),
                                       std::copysign(size.height / bounds.height, item.matrix.d));
    const Point corner = transform.apply(bounds).topLeft();
    transform = transform.then(Matrix::translation(-corner.x, -corner.y));
    const RasterKey key{item.picture->id(), transform, toInt(size.width), toInt(size.height), item.tint};
    return stampOf(item, screen, key, Matrix::translation(roundHalfUp(shown.x), roundHalfUp(shown.y)));
}

/// Below 1 for a picture that shows so large that its raster must be coarser than the screen.
double affordableScale(const DrawItem& item, const PixelBox& screen) {
    constexpr double MAX_SIDE = Pixels::MAX_SIDE - 8;
    const double maxArea = std::clamp(3.0 * static_cast<double>(screen.area()), 4e6, Pixels::MAX_AREA * 0.9);
    const Rectangle shown = item.matrix.apply(item.picture->bounds());
    return std::min(MAX_SIDE / std::max(shown.width, shown.height), std::sqrt(maxArea / areaOf(shown)));
}

/// The nearest of a limited set of scales and angles, which all items of the picture share.
Matrix sharedPose(const DrawItem& item) {
    const Matrix& matrix = item.matrix;
    const Rectangle bounds = item.picture->bounds();
    const double step = std::min(4 * POSE_TOLERANCE / std::max(bounds.width, bounds.height), 0.1);
    const double scaleX = std::max(roundTo(std::hypot(matrix.a, matrix.b), step), step);
    const double scaleY = std::max(roundTo(std::hypot(matrix.c, matrix.d), step), step);
    const double turn = step / std::max(scaleX, scaleY);
    const double across = roundTo(std::atan2(matrix.b, matrix.a), turn);
    const double down = roundTo(std::atan2(-matrix.c, matrix.d), turn);
    return {scaleX * std::cos(across), scaleX * std::sin(across), -scaleY * std::sin(down), scaleY * std::cos(down)};
}

} // namespace

bool Stamp::isAligned() const {
    return placement == Matrix::translation(std::floor(placement.tx), std::floor(placement.ty));
}

bool isScenery(const DrawItem& item, const PixelBox& screen) {
    return areaOnScreen(item) > std::max(static_cast<double>(screen.area()) / 6, 1e5);
}

Stamp restingStamp(const DrawItem& item, const PixelBox& screen) {
    if (const double scale = affordableScale(item, screen); scale < 1 && !showsPixelForPixel(item)) {
        return stretched(item, screen, keyFor(item, linearPart(item.matrix).then(Matrix::scaling(scale, scale))));
    }
    return snapsToPixels(item, screen) ? snapped(item, screen) : slid(item, screen, keyFor(item, item.matrix), 1);
}

Stamp movingStamp(const DrawItem& item, const PixelBox& screen, const Matrix& before, const Stamp& last) {
    if (item.matrix == before) {
        return stampOf(item, screen, last.key, last.placement);
    }
    if (linearPart(item.matrix) == linearPart(before) && linearPart(last.placement) == Matrix()) {
        return slid(item, screen, last.key, snapsToPixels(item, screen) ? 1 : SUBPIXEL);
    }
    const double area = areaOnScreen(item);
    if (area < static_cast<double>(screen.area()) / 16 && affordableScale(item, screen) > 2) {
        return slid(item, screen, keyFor(item, sharedPose(item)), SUBPIXEL);
    }
    // A large picture that turns or grows is resampled, for as long as that does not show.
    const auto areaScale = [](const Matrix& matrix) { return std::abs(matrix.a * matrix.d - matrix.b * matrix.c); };
    const double growth = areaScale(item.matrix) / areaScale(last.key.transform);
    return growth > 0.3 && growth < 2 ? stretched(item, screen, last.key) : restingStamp(item, screen);
}

} // namespace zorbel::platform
