// The sound card and the operating system's services, through SDL.
#pragma once

namespace zorbel::platform {

/// Gives the `Device` its real services, and the mixer the sound card. Call it once the window is open. The card is
/// opened in the background after the first picture; until then, or without one, sounds run silently on the clock.
void installSdlSystem();

} // namespace zorbel::platform
