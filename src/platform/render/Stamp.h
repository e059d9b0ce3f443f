// Which raster stands for an item of the draw list, and where it goes.
#pragma once

#include "platform/render/RasterCache.h"

namespace zorbel::platform {

/// Two equal stamps leave the same pixels.
struct Stamp {
    RasterKey key;
    /// From the raster to the screen.
    Matrix placement;
    /// The pixels that it may touch.
    PixelBox box;
    /// From 0 to 255.
    int opacity = 0;
    std::vector<TiltedClip> tiltedClips;

    /// Whether each pixel of the raster falls on one of the screen.
    [[nodiscard]] bool isAligned() const;

    bool operator==(const Stamp&) const = default;
};

/// The sharpest stamp: a raster made for just this pose.
[[nodiscard]] Stamp restingStamp(const DrawItem& item, const PixelBox& screen);
/// A stamp for an item that stood at `before` with the stamp `last`. It reuses a raster where it can, and places it
/// between pixels, so that slow motion is smooth.
[[nodiscard]] Stamp movingStamp(const DrawItem& item, const PixelBox& screen, const Matrix& before, const Stamp& last);
/// Whether the item is scenery, too large to be rasterised without a pause.
[[nodiscard]] bool isScenery(const DrawItem& item, const PixelBox& screen);

} // namespace zorbel::platform
