// Points, rectangles and affine transforms in the plane. y points down.
#pragma once

#include <optional>

namespace zorbel::platform {

struct Point {
    double x = 0;
    double y = 0;

    [[nodiscard]] double length() const;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double factor) { return {a.x * factor, a.y * factor}; }
    bool operator==(const Point&) const = default;
};

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    [[nodiscard]] double right() const { return x + width; }
    [[nodiscard]] double bottom() const { return y + height; }
    [[nodiscard]] Point topLeft() const { return {x, y}; }
    [[nodiscard]] Point center() const { return {x + width / 2, y + height / 2}; }
    [[nodiscard]] bool isEmpty() const { return !(width > 0 && height > 0); }

    /// The left and top edges are inside, the right and bottom edges are not.
    [[nodiscard]] bool contains(Point point) const;
    /// Whether the other lies wholly inside, edges included.
    [[nodiscard]] bool encloses(const Rectangle& other) const;
    [[nodiscard]] bool intersects(const Rectangle& other) const { return !intersection(other).isEmpty(); }
    [[nodiscard]] Rectangle intersection(const Rectangle& other) const;
    /// The smallest rectangle round both; an empty one does not count.
    [[nodiscard]] Rectangle united(const Rectangle& other) const;
    [[nodiscard]] Rectangle inflated(double margin) const;

    bool operator==(const Rectangle&) const = default;
};

/// Takes (x, y) to (a x + c y + tx, b x + d y + ty).
struct Matrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    /// Clockwise, in degrees.
    static Matrix rotation(double degrees);

    /// This transform followed by the next.
    [[nodiscard]] Matrix then(const Matrix& next) const;
    /// None when the transform flattens the plane.
    [[nodiscard]] std::optional<Matrix> inverted() const;

    [[nodiscard]] Point apply(Point point) const {
        return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
    }
    /// The upright box round the transformed rectangle.
    [[nodiscard]] Rectangle apply(const Rectangle& rectangle) const;

    bool operator==(const Matrix&) const = default;
};

} // namespace zorbel::platform
