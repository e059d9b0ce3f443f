// The real window, through SDL.
#pragma once

#include "platform/core/Bytes.h"

#include <string>

namespace zorbel::platform {

struct WindowOptions {
    std::string title;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// A PNG file. Without one, or with a damaged one, the window has the desktop's default icon.
    Bytes icon{};
};

/// Opens a resizable window, gives it to the stage and tells the `Device` the size of the screen. Escape is the back
/// key; closing the window is the home key and then the end of the run; minimising it deactivates the app.
/// Throws an `Error` of one line when there is no display.
void openWindow(const WindowOptions& options);

} // namespace zorbel::platform
