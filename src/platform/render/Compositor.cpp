#include "platform/render/Compositor.h"

#include "platform/core/Numbers.h"
#include "platform/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <pixman.h>

namespace zorbel::platform {
namespace {

using Image = Owned<pixman_image_t, pixman_image_unref>;

Image imageOf(const Raster& raster) {
    const Pixels& pixels = *raster.pixels;
    // Pixman has one type for what it reads and what it writes.
    return Image(pixman_image_create_bits(PIXMAN_a8r8g8b8, pixels.width(), pixels.height(),
                                          const_cast<std::uint32_t*>(pixels.data().data()), pixels.width() * 4));
}

/// Null for full opacity.
Image maskOf(int opacity) {
    const pixman_color_t color{0, 0, 0, static_cast<std::uint16_t>(opacity * 0x101)};
    return Image(opacity < 255 ? pixman_image_create_solid_fill(&color) : nullptr);
}

/// Has the image read through the placement, in coordinates that begin at the origin given.
bool resample(pixman_image_t* image, const Matrix& placement, Point origin) {
    const auto inverse = placement.then(Matrix::translation(-origin.x, -origin.y)).inverted();
    if (!inverse) {
        return false;
    }
    const pixman_f_transform exact{
        {{inverse->a, inverse->c, inverse->tx}, {inverse->b, inverse->d, inverse->ty}, {0, 0, 1}}};
    pixman_transform fixed;
    return pixman_transform_from_pixman_f_transform(&fixed, &exact) && pixman_image_set_transform(image, &fixed) &&
           pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}

/// Narrows a row to the pixels whose middles have `slope * x + offset` between `low` and `high`.
void narrow(PixelBox& row, double slope, double offset, double low, double high) {
    if (slope == 0) {
        row.right = offset >= low && offset < high ? row.right : row.left;
        return;
    }
    const double first = (low - offset) / slope;
    const double second = (high - offset) / slope;
    const PixelBox inside = PixelBox::nearest({std::min(first, second), 0, std::abs(second - first), 0});
    row.left = std::max(row.left, inside.left);
    row.right = std::min(row.right, inside.right);
}

PixelBox clippedRow(const PixelBox& box, int y, const std::vector<TiltedClip>& clips) {
    PixelBox row{box.left, y, box.right, y + 1};
    for (const auto& [rectangle, fromScreen] : clips) {
        const Point start = fromScreen.apply(Point{0, y + 0.5});
        narrow(row, fromScreen.a, start.x, rectangle.x, rectangle.right());
        narrow(row, fromScreen.b, start.y, rectangle.y, rectangle.bottom());
    }
    return row;
}

} // namespace

struct Compositor::Target {
    PixelView view;
    Image image;
};

Compositor::Compositor(const PixelView& target)
    : _target(
          std::make_unique<Target>(target, Image(pixman_image_create_bits(PIXMAN_a8r8g8b8, target.width, target.height,
                                                                          target.data, target.stride * 4)))) {}

Compositor::~Compositor() = default;

void Compositor::fill(const PixelBox& area, std::uint32_t color) {
    const PixelView& view = _target->view;
    pixman_fill(view.data, view.stride, 32, area.left, area.top, area.width(), area.height(), 0xFF000000 | color);
}

void Compositor::blend(const Stamp& stamp, const Raster& raster, const PixelBox& area) {
    const Image source = imageOf(raster);
    const Image mask = maskOf(stamp.opacity);
    const bool aligned = stamp.isAligned();
    const int originX = aligned ? toInt(stamp.placement.tx) : stamp.box.left;
    const int originY = aligned ? toInt(stamp.placement.ty) : stamp.box.top;
    if (!aligned && !resample(source.get(), stamp.placement, stamp.box.toRectangle().topLeft())) {
        return;
    }
    const auto operation = aligned && raster.opaque && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    const auto blendBox = [&](const PixelBox& box) {
        if (!box.isEmpty()) {
            pixman_image_composite32(operation, source.get(), mask.get(), _target->image.get(), box.left - originX,
                                     box.top - originY, 0, 0, box.left, box.top, box.width(), box.height());
        }
    };
    const PixelBox box = stamp.box.intersection(area);
    if (stamp.tiltedClips.empty()) {
        blendBox(box);
        return;
    }
    for (int y = box.top; y < box.bottom; ++y) {
        blendBox(clippedRow(box, y, stamp.tiltedClips));
    }
}

} // namespace zorbel::platform
