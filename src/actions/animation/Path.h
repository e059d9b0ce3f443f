// A path of lines and curves for an animation to follow.
#pragma once

#include "actions/motion/QuadraticCurve.h"

#include <vector>

namespace zorbel::platform {
class Graphics;
}

namespace zorbel::actions {

class Path {
public:
    void moveTo(double x, double y) { _currentLocation = {x, y}; }
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);

    // A path without segments is all at its current location.
    [[nodiscard]] platform::Point start() const;
    [[nodiscard]] platform::Point end() const;
    /// The point at that share of the length, which is limited to 0 to 1.
    [[nodiscard]] platform::Point getPointAt(double fraction) const;
    /// A curve is measured by ten chords.
    [[nodiscard]] double getLength() const { return _length; }

    void draw(platform::Graphics& graphics) const;

private:
    struct Segment {
        QuadraticCurve curve;
        double length = 0;
    };

    void append(const Segment& segment);

    std::vector<Segment> _segments;
    platform::Point _currentLocation;
    double _length = 0;
};

} // namespace zorbel::actions
