// Cairo, for the pictures that paint with it. Only render/ includes this.
#pragma once

#include "platform/render/Pixels.h"

#include <cairo.h>
#include <memory>

namespace zorbel::platform {

/// Owns an object of a C library.
template <class T, auto release>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(release), release>>;

using CairoSurface = Owned<cairo_surface_t, cairo_surface_destroy>;

/// A surface over the pixels, which must outlive it.
[[nodiscard]] CairoSurface surfaceOver(const Pixels& pixels);

class Canvas {
public:
    /// Paints on the pixels through the transform.
    Canvas(Pixels& pixels, const Matrix& transform);
    /// Paints on no pixels: for measuring, for making paths and for recording.
    Canvas();

    [[nodiscard]] cairo_t* cairo() const { return _cairo.get(); }
    [[nodiscard]] const Matrix& transform() const { return _transform; }
    [[nodiscard]] int width() const { return cairo_image_surface_get_width(_surface.get()); }
    [[nodiscard]] int height() const { return cairo_image_surface_get_height(_surface.get()); }

    void setColor(std::uint32_t color, double alpha = 1) const;

private:
    CairoSurface _surface;
    Owned<cairo_t, cairo_destroy> _cairo;
    Matrix _transform;
};

} // namespace zorbel::platform
