// How the design meets the device's screen.
#pragma once

#include "platform/core/Geometry.h"

#include <string_view>

namespace zorbel::app {

/// Centres the design on a stage of that size. It fills the stage from 4:3 up, and is cut at two edges to do so; on a
/// narrower stage its middle part fills the width.
[[nodiscard]] platform::Matrix fitDesign(double stageWidth, double stageHeight);

inline constexpr std::string_view FULL_SCREEN_EXTENSION_ID = "androidFullScreen";

/// Hides the system's bars where the device can, and says whether it could.
bool enterImmersiveMode();

} // namespace zorbel::app
