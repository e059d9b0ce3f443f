// Fits pictures into boxes, never enlarging them.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>

namespace zorbel::platform {
class BitmapData;
class DisplayObject;
} // namespace zorbel::platform

namespace zorbel::records::ImageHelpers {

// These replace the object's scale, so they expect it at its natural size.

/// Brings only the axis that sticks out by more pixels into the box.
void scaleImageMax(platform::DisplayObject& object, double width, double height);
/// Brings both axes into the box.
void scaleImage(platform::DisplayObject& object, double width, double height);
inline constexpr auto& scaleStrictImage = scaleImage;

/// New pixels of exactly the box's size, filled with an 0xAARRGGBB colour, with the source fitted and centred.
[[nodiscard]] Ref<platform::BitmapData> _getScaledImage(const platform::DisplayObject& source, double width,
                                                        double height, std::uint32_t fill = 0);

} // namespace zorbel::records::ImageHelpers
