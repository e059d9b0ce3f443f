// A halo outside an object's drawn shape.
#pragma once

#include <cstdint>

namespace zorbel::platform {

/// The blur is in the object's own units.
struct GlowFilter {
    std::uint32_t color = 0xFF0000;
    double alpha = 1;
    double blurX = 6;
    double blurY = 6;
    double strength = 2;

    bool operator==(const GlowFilter&) const = default;
};

} // namespace zorbel::platform
