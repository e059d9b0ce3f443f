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
    /// Whether the raster is a single pixel, whose colour fills the box.
    [[nodiscard]] bool isPlain() const { return key.width == 1 && key.height == 1; }
    /// Whether nothing below shows through anywhere in the area.
    [[nodiscard]] bool hides(const PixelBox& area, const Raster& raster) const;

    bool operator==(const Stamp&) const = default;
};

/// The sharpest stamp: a raster made for just this pose.
[[nodiscard]] Stamp restingStamp(const DrawItem& item, const PixelBox& screen);
/// A stamp for an item that has moved since it had the raster `last`. It resamples that raster, or one that many poses
/// share, so motion is smooth however slow and costs few new rasters.
[[nodiscard]] Stamp movingStamp(const DrawItem& item, const PixelBox& screen, const RasterKey& last);
/// The same for an item that has no raster yet.
[[nodiscard]] Stamp sharedStamp(const DrawItem& item, const PixelBox& screen);
/// The raster `last` again, for when there is no time to make another. None when that would be too coarse.
[[nodiscard]] std::optional<Stamp> makeshiftStamp(const DrawItem& item, const PixelBox& screen, const RasterKey& last);
/// The stamp where it is, with the item's present alpha and clips.
[[nodiscard]] Stamp unmovedStamp(const DrawItem& item, const PixelBox& screen, const Stamp& last);

} // namespace zorbel::platform
