// Blends a raster that is turned, scaled or placed between pixels.
#pragma once

#include "platform/render/Stamp.h"

namespace zorbel::platform {

/// Blends the part of the stamp that lies in the box, with bilinear filtering. This is where a frame's time goes, and
/// Pixman takes several times as long over it.
void blendResampled(const PixelView& target, const PixelBox& box, const Stamp& stamp, const Raster& raster);

} // namespace zorbel::platform
