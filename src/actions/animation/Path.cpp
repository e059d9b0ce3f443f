/*
 * Collects curves with their measured lengths, and finds a point by walking them until the wanted
 * distance falls inside one. Lines are stored as curves too, so lookup and drawing treat both
 * alike.
 */
#include "actions/animation/Path.h"

#include "platform/display/Graphics.h"

namespace zorbel::actions {

using namespace platform;

void Path::lineTo(double x, double y) {
    const auto line = QuadraticCurve::straight(_currentLocation, {x, y});
    append({line, (line.end - line.start).length()});
}

void Path::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    constexpr double CHORDS = 10;
    Segment segment{{_currentLocation, {controlX, controlY}, {anchorX, anchorY}}};
    for (int chord = 0; chord < CHORDS; ++chord) {
        segment.length += (segment.curve.at((chord + 1) / CHORDS) - segment.curve.at(chord / CHORDS)).length();
    }
    append(segment);
}

void Path::append(const Segment& segment) {
    _segments.push_back(segment);
    _length += segment.length;
    _currentLocation = segment.curve.end;
}

Point Path::start() const {
    return _segments.empty() ? _currentLocation : _segments.front().curve.start;
}

Point Path::end() const {
    return _segments.empty() ? _currentLocation : _segments.back().curve.end;
}

Point Path::getPointAt(double fraction) const {
    double distance = fraction * _length;
    if (fraction >= 1) {
        return end();
    }
    // Written as a negation so that a NaN fraction also gives the start. Beyond this check the
    // distance is above 0, so the segment length divided by below cannot be 0.
    if (!(distance > 0)) {
        return start();
    }
    // With lengths 30 and 10, a fraction of 0.8 is a distance of 32: 2 remain after the first
    // segment, giving 0.2 of the second.
    for (const auto& segment : _segments) {
        if (distance <= segment.length) {
            return segment.curve.at(distance / segment.length);
        }
        distance -= segment.length;
    }
    // Rounding in the subtractions can leave a remainder past the last segment.
    return end();
}

void Path::draw(Graphics& graphics) const {
    for (const auto& [curve, length] : _segments) {
        graphics.moveTo(curve.start.x, curve.start.y);
        graphics.curveTo(curve.control.x, curve.control.y, curve.end.x, curve.end.y);
    }
}

} // namespace zorbel::actions
