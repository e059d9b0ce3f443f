// One segment of a smooth curve.
#pragma once

#include "platform/core/Geometry.h"

namespace zorbel::actions {

struct QuadraticCurve {
    platform::Point start;
    platform::Point control;
    platform::Point end;

    /// A line, travelled at an even pace.
    [[nodiscard]] static QuadraticCurve straight(platform::Point from, platform::Point to) {
        return {from, (from + to) * 0.5, to};
    }

    /// Outside 0 to 1, the parabola goes on.
    [[nodiscard]] platform::Point at(double u) const {
        return start + ((control - start) * (2 * (1 - u)) + (end - start) * u) * u;
    }
};

} // namespace zorbel::actions
