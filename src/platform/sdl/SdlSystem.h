// The sound card and the operating system's services, through SDL.
#pragma once

namespace zorbel::platform {

/// Gives the `Device` its real services, and the mixer the sound card. Call it once the window is open. The card is
/// opened in the background after the first picture; until then, or without one, sounds run silently on the clock.
void installSdlSystem();

/// Lets a hang-up end the app as a termination does, through the window's orderly close, and keeps a standard error
/// whose reader has gone from ending it at all. Call it first.
void handleSignals();

} // namespace zorbel::platform
