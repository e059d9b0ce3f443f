// Filled and outlined paths.
#pragma once

#include "platform/core/Geometry.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace zorbel::platform {

class Picture;

struct Figure {
    struct Paint {
        std::uint32_t color = 0;
        double alpha = 1;
    };

    struct Style {
        std::optional<Paint> fill;
        std::optional<Paint> line;
        double thickness = 1;
    };

    /// A jump, or a cubic curve. A straight line is a curve whose controls lie on its end.
    struct Step {
        bool draws = false;
        Point firstControl;
        Point secondControl;
        Point end;
    };

    Style style;
    std::vector<Step> steps;
};

[[nodiscard]] Ref<const Picture> makeFigurePicture(std::vector<Figure> figures);

} // namespace zorbel::platform
