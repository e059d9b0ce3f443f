// Movies for tests.
#pragma once

#include "platform/display/MovieClip.h"

namespace zorbel::test {

/// A packed movie of these symbols and drawings. Its root is the first symbol. The drawing "box" is a red square
/// from (0, 0) to (100, 100), and "disc" is a blue circle of radius 50 round the origin.
[[nodiscard]] std::string movieText(std::string_view content);
/// The root of that movie. Its exported symbols go into the app's domain.
Ref<platform::MovieClip> movieFrom(std::string_view content);
/// The same for one of the game's own movies, such as "library/popups.movie". The test needs the built content.
Ref<platform::MovieClip> builtMovie(std::string_view path);

} // namespace zorbel::test
