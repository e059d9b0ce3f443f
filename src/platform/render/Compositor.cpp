/*
 * Blends rasters onto a target's pixels with Pixman, by each stamp's placement, opacity and clips.
 * `blend` cuts the stamp's box to the area; with tilted clips it goes row by row, since each row
 * then has its own left and right end. Every piece ends in `blendUnclipped`, which picks a solid
 * colour, a straight copy or resampling.
 */
#include "platform/render/Compositor.h"

#include "platform/core/Numbers.h"
#include "platform/render/Canvas.h"
#include "platform/render/Resampler.h"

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

// The pixel is premultiplied, so the opacity scales colour and alpha alike. The factor 0x101
// widens 8 bits to Pixman's 16: 255 becomes 65535, and 0x80 at opacity 128 becomes 64, then 16448.
Image imageOf(std::uint32_t pixel, int opacity) {
    const auto channel = [&](int shift) {
        return static_cast<std::uint16_t>((pixel >> shift & 0xFF) * opacity / 255 * 0x101);
    };
    const pixman_color_t color{channel(16), channel(8), channel(0), channel(24)};
    return Image(pixman_image_create_solid_fill(&color));
}

/// Null for full opacity.
Image maskOf(int opacity) {
    return opacity < 255 ? imageOf(0xFF000000, opacity) : nullptr;
}

/// Narrows a row to the pixels whose middles have `slope * x + offset` between `low` and `high`.
void narrow(PixelBox& row, double slope, double offset, double low, double high) {
    // Without a slope the whole row has one value, so it stays as it is or becomes empty; the
    // divisions below would fail.
    if (slope == 0) {
        row.right = offset >= low && offset < high ? row.right : row.left;
        return;
    }
    const double first = (low - offset) / slope;
    const double second = (high - offset) / slope;
    // A negative slope swaps the ends, hence the minimum and the absolute width. Slope 0.5, offset
    // 1, low 2 and high 5 give the ends 2 and 8: pixels 2 to 7 stay.
    const PixelBox inside = PixelBox::nearest({std::min(first, second), 0, std::abs(second - first), 0});
    row.left = std::max(row.left, inside.left);
    row.right = std::min(row.right, inside.right);
}

PixelBox clippedRow(const PixelBox& box, int y, const std::vector<TiltedClip>& clips) {
    PixelBox row{box.left, y, box.right, y + 1};
    for (const auto& [rectangle, fromScreen] : clips) {
        // Taken at screen x 0, not at the box's left, so that a clip's edge falls on the same
        // pixel whatever area is drawn.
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

Compositor::Compositor(const PixelView& target) : _target(std::make_unique<Target>()) {
    _target->view = target;
    // Pixman borrows this memory, which must outlive the compositor. Here the stride is in bytes,
    // in `pixman_fill` in pixels.
    _target->image.reset(
        pixman_image_create_bits(PIXMAN_a8r8g8b8, target.width, target.height, target.data, target.stride * 4));
}

Compositor::~Compositor() = default;

// The area is not cut to the target here: the caller keeps it inside.
void Compositor::fill(const PixelBox& area, std::uint32_t color) {
    const PixelView& view = _target->view;
    pixman_fill(view.data, view.stride, 32, area.left, area.top, area.width(), area.height(), 0xFF000000 | color);
}

void Compositor::blend(const Stamp& stamp, const Raster& raster, const PixelBox& area) {
    const PixelBox box = stamp.box.intersection(area);
    if (stamp.tiltedClips.empty()) {
        blendUnclipped(stamp, raster, box);
        return;
    }
    for (int y = box.top; y < box.bottom; ++y) {
        blendUnclipped(stamp, raster, clippedRow(box, y, stamp.tiltedClips));
    }
}

void Compositor::blendUnclipped(const Stamp& stamp, const Raster& raster, const PixelBox& box) {
    if (box.isEmpty()) {
        return;
    }
    if (!stamp.isAligned() && !stamp.isPlain()) {
        blendResampled(_target->view, box, stamp, raster);
        return;
    }
    // A plain stamp has its opacity worked into the colour already, so it gets no mask: both
    // together would fade it twice.
    const Image source = stamp.isPlain() ? imageOf(raster.pixels->data().front(), stamp.opacity) : imageOf(raster);
    // The source position is the box's corner as seen from the raster: with `box.left` 12 and `tx`
    // 10, reading starts at column 2.
    pixman_image_composite32(stamp.hides(box, raster) ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, source.get(),
                             maskOf(stamp.isPlain() ? 255 : stamp.opacity).get(), _target->image.get(),
                             box.left - toInt(stamp.placement.tx), box.top - toInt(stamp.placement.ty), 0, 0, box.left,
                             box.top, box.width(), box.height());
}

} // namespace zorbel::platform
