/*
 * Computes with rectangles stored as a corner and a size, and with affine matrices. Rectangle
 * operations that combine two go through edge coordinates and back, and treat an empty operand or
 * result specially. Matrix composition and box mapping both build on the point transform, so they
 * share its convention for the coefficients. Nothing here keeps state.
 */
#include "platform/core/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorbel::platform {
namespace {

// Crossed edges give a negative width or height, which `isEmpty` reports as empty.
Rectangle fromEdges(double left, double top, double right, double bottom) {
    return {left, top, right - left, bottom - top};
}

} // namespace

double Point::length() const {
    return std::hypot(x, y);
}

bool Rectangle::contains(Point point) const {
    return point.x >= x && point.x < right() && point.y >= y && point.y < bottom();
}

bool Rectangle::encloses(const Rectangle& other) const {
    return other.x >= x && other.y >= y && other.right() <= right() && other.bottom() <= bottom();
}

Rectangle Rectangle::intersection(const Rectangle& other) const {
    const auto shared = fromEdges(std::max(x, other.x), std::max(y, other.y), std::min(right(), other.right()),
                                  std::min(bottom(), other.bottom()));
    // Rectangles that are apart or merely touch give the default rectangle, so no negative size
    // gets out.
    return shared.isEmpty() ? Rectangle() : shared;
}

Rectangle Rectangle::united(const Rectangle& other) const {
    if (isEmpty() || other.isEmpty()) {
        return isEmpty() ? other : *this;
    }
    return fromEdges(std::min(x, other.x), std::min(y, other.y), std::max(right(), other.right()),
                     std::max(bottom(), other.bottom()));
}

Rectangle Rectangle::inflated(double margin) const {
    return {x - margin, y - margin, width + 2 * margin, height + 2 * margin};
}

Matrix Matrix::rotation(double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    const double sine = std::sin(radians);
    const double cosine = std::cos(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

Matrix Matrix::then(const Matrix& next) const {
    // This offset must pass through the next transform too: a shift by 10 and then a doubling
    // gives tx 20, the reverse order 10.
    const Point origin = next.apply(Point{tx, ty});
    return {a * next.a + b * next.c,
            a * next.b + b * next.d,
            c * next.a + d * next.c,
            c * next.b + d * next.d,
            origin.x,
            origin.y};
}

std::optional<Matrix> Matrix::inverted() const {
    const double determinant = a * d - b * c;
    // Zero, subnormal, infinite and NaN determinants are all turned down before the divisions.
    if (!std::isnormal(determinant)) {
        return std::nullopt;
    }
    return Matrix{d / determinant,
                  -b / determinant,
                  -c / determinant,
                  a / determinant,
                  (c * ty - d * tx) / determinant,
                  (b * tx - a * ty) / determinant};
}

Rectangle Matrix::apply(const Rectangle& rectangle) const {
    const Point corner = apply(rectangle.topLeft());
    // The sides are mapped as vectors, without the offset; their negative parts move the corner.
    // Turned by 90 degrees, a 4 by 2 rectangle at the origin has across (0, 4) and down (-2, 0),
    // giving x -2, width 2, height 4, rounding aside.
    const Point across{a * rectangle.width, b * rectangle.width};
    const Point down{c * rectangle.height, d * rectangle.height};
    return {corner.x + std::min(across.x, 0.0) + std::min(down.x, 0.0),
            corner.y + std::min(across.y, 0.0) + std::min(down.y, 0.0), std::abs(across.x) + std::abs(down.x),
            std::abs(across.y) + std::abs(down.y)};
}

} // namespace zorbel::platform
