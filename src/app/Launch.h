// What the program, the tests and the benchmarks all do to start the game on a platform that is ready.
#pragma once

#include "app/TLZorbel.h"
#include "foundation/settings/Settings.h"

namespace zorbel::app {

inline constexpr std::string_view APPLICATION_ID = "com.pellora.zorbel";

[[nodiscard]] std::string_view version();

/// Tells the platform of the app and its settings, and puts the game on the stage.
Ref<TLZorbel> launch(foundation::Settings settings, bool debugMode = false);

} // namespace zorbel::app
