// Puts rasters on pixels.
#pragma once

#include "platform/render/Stamp.h"

namespace zorbel::platform {

/// A pixel comes out the same whatever area it is drawn as part of: damage tracking rests on that.
class Compositor {
public:
    explicit Compositor(const PixelView& target);
    ~Compositor();

    void fill(const PixelBox& area, std::uint32_t color);
    /// Blends that part of the stamp that lies in the area.
    void blend(const Stamp& stamp, const Raster& raster, const PixelBox& area);

private:
    struct Target;

    void blendUnclipped(const Stamp& stamp, const Raster& raster, const PixelBox& box);

    std::unique_ptr<Target> _target;
};

} // namespace zorbel::platform
