// Pixels to a JPEG file.
#pragma once

#include "platform/core/Bytes.h"

namespace zorbel::platform {

/// The pixels are premultiplied 0xAARRGGBB, row after row; what is transparent comes out white. The quality runs from
/// 0 to 100. Throws an `ArgumentError` when the pixels do not fit the size.
[[nodiscard]] Bytes encodeJpeg(std::span<const std::uint32_t> pixels, int width, int height, int quality);

} // namespace zorbel::platform
