#include "platform/render/Canvas.h"

namespace zorbel::platform {

CairoSurface surfaceOver(const Pixels& pixels) {
    // Cairo has one type for what it reads and what it writes.
    auto* const data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.data().data()));
    return CairoSurface(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height(),
                                                            pixels.width() * 4));
}

Canvas::Canvas(Pixels& pixels, const Matrix& transform)
    : _surface(surfaceOver(pixels)), _cairo(cairo_create(_surface.get())), _transform(transform) {
    const cairo_matrix_t matrix{transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
    cairo_set_matrix(cairo(), &matrix);
}

// Unbounded, because Cairo leaves out of a path the glyphs that lie off its surface.
Canvas::Canvas()
    : _surface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)),
      _cairo(cairo_create(_surface.get())) {}

void Canvas::setColor(std::uint32_t color, double alpha) const {
    const auto channel = [color](int shift) { return (color >> shift & 0xFF) / 255.0; };
    cairo_set_source_rgba(cairo(), channel(16), channel(8), channel(0), alpha);
}

} // namespace zorbel::platform
