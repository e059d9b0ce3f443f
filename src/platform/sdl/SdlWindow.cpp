/*
 * Opens a window through SDL, turns its events into input for the stage, and lends out its pixels
 * to be drawn on. Each `pumpEvents` empties SDL's queue: keys and text go to the `Stage`, touches
 * and the mouse to its `Pointer`, and a change between showing and hidden to the `Device`. A
 * picture takes `pixels` first and `present` after it; the two share a buffer that stands in when
 * the window's surface has another pixel format. Failing to start, to open the window or to reach
 * its surface throws an `Error`, while a bad icon is only traced.
 */
#include "platform/sdl/SdlWindow.h"

#include "platform/device/Device.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/Window.h"
#include "platform/sdl/MouseInput.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <fmt/core.h>

namespace zorbel::platform {
namespace {

// The release function is part of the type, so the pointer carries no deleter of its own. A null
// pointer is never passed to it.
template <class T, void (*release)(T*)>
using SdlOwned = std::unique_ptr<T, std::integral_constant<void (*)(T*), release>>;

// Call it straight after the SDL call that failed: the reason is SDL's latest error, which another
// call may replace.
[[noreturn]] void fail(std::string_view what) {
    throw Error(fmt::format("{} ({})", what, SDL_GetError()));
}

class VideoSystem {
public:
    // The hints come before the start because SDL picks and sets up its driver there.
    VideoSystem() {
        // Left to itself SDL would settle for a driver that shows nothing. The environment can still name any.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
        // Otherwise SDL would report a touch a second time as a mouse press, and `handle` already
        // passes fingers on itself.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // The click that brings the window to the front also counts as a press.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // SDL's own grab of a held mouse ends as soon as the mouse leaves the window, and from then on it reports the
        // mouse where it last saw it: the press that comes back, and the tap after it, land outside. The display's
        // grab of a held button is enough. Without SDL's, a release outside comes after the leave, at the edge.
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // Keys are read one by one, so Xlib need not spend 15 ms on its table of key sequences.
        const bool setsComposeFile = !SDL_getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
        // The result is kept rather than acted on at once, so that the environment is put back
        // after a failed start too.
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // Only a value set above is removed; one that the user had set stays.
        if (setsComposeFile) {
            unsetenv("XCOMPOSEFILE");
        }
        if (!started) {
            fail("There is no display to open a window on");
        }
        // The driver is known only after the start, and SDL reads this hint later, when it first
        // makes the window's surface. On X11 the surface is then plain memory rather than a
        // texture shown by a renderer.
        if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }

    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;
    ~VideoSystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// A key that is neither named nor printable ASCII keeps the default codes, with just its modifiers
// filled in.
KeyboardEvent::Key keyOf(const SDL_Keysym& symbol) {
    static constexpr std::pair<SDL_Keycode, int> NAMED_KEYS[] = {{SDLK_ESCAPE, Keyboard::BACK},
                                                                 {SDLK_AC_BACK, Keyboard::BACK},
                                                                 {SDLK_KP_ENTER, Keyboard::ENTER},
                                                                 {SDLK_PAGEUP, Keyboard::PAGE_UP},
                                                                 {SDLK_PAGEDOWN, Keyboard::PAGE_DOWN},
                                                                 {SDLK_END, Keyboard::LINE_END},
                                                                 {SDLK_HOME, Keyboard::LINE_START},
                                                                 {SDLK_LEFT, Keyboard::LEFT},
                                                                 {SDLK_UP, Keyboard::UP},
                                                                 {SDLK_RIGHT, Keyboard::RIGHT},
                                                                 {SDLK_DOWN, Keyboard::DOWN},
                                                                 {SDLK_DELETE, Keyboard::DELETE},
                                                                 {SDLK_RETURN, Keyboard::ENTER},
                                                                 {SDLK_TAB, Keyboard::TAB},
                                                                 {SDLK_BACKSPACE, Keyboard::BACKSPACE}};
    KeyboardEvent::Key key{.ctrl = (symbol.mod & KMOD_CTRL) != 0,
                           .alt = (symbol.mod & KMOD_ALT) != 0,
                           .shift = (symbol.mod & KMOD_SHIFT) != 0};
    const auto* const named = std::ranges::find(NAMED_KEYS, symbol.sym, &std::pair<SDL_Keycode, int>::first);
    if (named != std::end(NAMED_KEYS)) {
        key.keyCode = named->second;
    } else if (symbol.sym >= ' ' && symbol.sym <= '~') {
        // The key code ignores case, the character code follows shift: A alone gives 65 and 97,
        // with shift 65 and 65. A hyphen has no key code here, so it gives 0 and 45.
        key.keyCode = SDL_isalnum(symbol.sym) || symbol.sym == ' ' ? SDL_toupper(symbol.sym) : 0;
        key.charCode = key.shift ? SDL_toupper(symbol.sym) : symbol.sym;
    }
    return key;
}

class SdlWindow final : public Window {
public:
    explicit SdlWindow(const WindowOptions& options)
        : _window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height,
                                   SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0))),
          _hand(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND)), _icon(options.icon) {
        if (!_window) {
            fail("The window cannot be opened");
        }
        _mouse = MouseInput(locator());
        // The desktop may grant another size than the one asked for, above all in full screen.
        SDL_GetWindowSize(_window.get(), &_width, &_height);
    }

    [[nodiscard]] int width() const override { return _width; }
    [[nodiscard]] int height() const override { return _height; }
    [[nodiscard]] bool isShowing() const override { return _showing; }

    void pumpEvents(Stage& stage) override {
        for (SDL_Event event; SDL_PollEvent(&event) != 0;) {
            handle(event, stage);
        }
        // Read once the queue is empty, so the touches of one round are all scaled by the same
        // size.
        SDL_GetWindowSize(_window.get(), &_width, &_height);
    }

    PixelView pixels() override {
        // Asked for anew each time, because a resize makes SDL's earlier surface invalid.
        SDL_Surface* const surface = SDL_GetWindowSurface(_window.get());
        if (!surface) {
            fail("The window cannot be drawn on");
        }
        if (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
            // An empty buffer tells `present` that the drawing went straight to the surface and
            // needs no conversion. The stride counts pixels, the pitch bytes: a pitch of 5120 is a
            // stride of 1280.
            _unconverted = {};
            return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
        }
        // At an unchanged size the buffer is kept with its content, so a picture may redraw just
        // the parts that changed.
        if (_unconverted.width() != surface->w || _unconverted.height() != surface->h) {
            _unconverted = Pixels(surface->w, surface->h);
        }
        return _unconverted.view();
    }

    void present(std::span<const PixelBox> changed) override {
        std::vector<SDL_Rect> rectangles;
        for (const auto& box : changed) {
            rectangles.push_back({box.left, box.top, box.width(), box.height()});
            if (_unconverted.width() > 0) {
                convert(box);
            }
        }
        SDL_UpdateWindowSurfaceRects(_window.get(), rectangles.data(), static_cast<int>(rectangles.size()));
        // Taking the bytes out leaves `_icon` empty, so this happens once, even when the image
        // turns out to be damaged.
        if (!_icon.empty()) {
            setIcon(std::exchange(_icon, {}));
        }
    }

    void showHandCursor(bool hand) override {
        if (std::exchange(_showsHand, hand) != hand) {
            SDL_SetCursor(hand ? _hand.get() : SDL_GetDefaultCursor());
        }
    }

private:
    void setIcon(ByteView file) {
        try {
            Pixels icon = Pixels::decode(file);
            const PixelView view = icon.view();
            for (int y = 0; y < view.height; ++y) {
                for (int x = 0; x < view.width; ++x) {
                    view.row(y)[x] = icon.colorAt(x, y); // SDL takes plain colours
                }
            }
            // The surface borrows the pixels of `icon`, which is declared earlier and so outlives
            // it. SDL makes its own copy for the window, so both may go afterwards.
            const SdlOwned<SDL_Surface, SDL_FreeSurface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
                view.data, view.width, view.height, 32, view.stride * 4, SDL_PIXELFORMAT_ARGB8888));
            SDL_SetWindowIcon(_window.get(), surface.get());
        } catch (const Error& error) {
            trace(fmt::format("The window has no icon: {}", error.what()));
        }
    }

    void convert(const PixelBox& box) {
        const SDL_Surface& surface = *SDL_GetWindowSurface(_window.get());
        const PixelView from = _unconverted.view();
        // Offsets are in bytes of the surface's own format. With 2 bytes a pixel and a pitch of
        // 2560, a box at left 10 and top 3 starts at 3 * 2560 + 10 * 2 = 7700. Nothing is clipped,
        // so the box must lie within the surface.
        auto* const to = static_cast<std::uint8_t*>(surface.pixels) + std::ptrdiff_t{box.top} * surface.pitch +
                         std::ptrdiff_t{box.left} * surface.format->BytesPerPixel;
        SDL_ConvertPixels(box.width(), box.height(), SDL_PIXELFORMAT_RGB888, from.row(box.top) + box.left,
                          from.stride * 4, surface.format->format, to, surface.pitch);
    }

    void handle(const SDL_Event& event, Stage& stage) {
        switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: handleFinger(event.tfinger, stage.pointer()); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(event.key, stage); break;
        case SDL_TEXTINPUT: stage.sendText(event.text.text); break;
        case SDL_WINDOWEVENT: handleWindow(event.window, stage); break;
        case SDL_QUIT:
            stage.sendKey(KeyboardEvent(KeyboardEvent::KEY_DOWN, {.keyCode = Keyboard::HOME}));
            // The home key is delivered first, and its handling may already have ended the run;
            // only otherwise is the exit asked for here.
            if (!Runtime::current().hasQuit()) {
                Device::getInstance().exit();
            }
            break;
        default: _mouse.handle(event, stage.pointer());
        }
    }

    /// Only X11 says where the mouse is outside the window: elsewhere SDL answers with what it has seen itself.
    MouseLocator locator() {
        if (std::string_view(SDL_GetCurrentVideoDriver()) != "x11") {
            return {};
        }
        // The function holds `this`, so the window object must stay at its address; `_video`
        // cannot be copied, which keeps the window from being copied or moved.
        return [this]() -> std::optional<Point> {
            int x = 0;
            int y = 0;
            int left = 0;
            int top = 0;
            SDL_GetGlobalMouseState(&x, &y);
            SDL_GetWindowPosition(_window.get(), &left, &top);
            x -= left;
            y -= top;
            // With the window at 800, a mouse at 790 gives -10 and is outside. At a width of 1280
            // the last column inside is 1279.
            if (x < 0 || y < 0 || x >= _width || y >= _height) {
                return std::nullopt;
            }
            return Point{static_cast<double>(x), static_cast<double>(y)};
        };
    }

    void handleFinger(const SDL_TouchFingerEvent& finger, Pointer& pointer) const {
        // SDL gives touches as fractions of the window: 0.5 across a width of 1280 is 640.
        const Point point{double{finger.x} * _width, double{finger.y} * _height};
        if (finger.type == SDL_FINGERDOWN) {
            pointer.press(point, finger.fingerId);
        } else if (finger.type == SDL_FINGERUP) {
            pointer.release(point, finger.fingerId);
        } else {
            pointer.move(point, finger.fingerId);
        }
    }

    static void handleKey(const SDL_KeyboardEvent& event, Stage& stage) {
        const auto key = keyOf(event.keysym);
        // Leaning on the back key goes back once.
        if (event.repeat == 0 || key.keyCode != Keyboard::BACK) {
            stage.sendKey(
                KeyboardEvent(event.type == SDL_KEYDOWN ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, key));
        }
    }

    void handleWindow(const SDL_WindowEvent& event, Stage& stage) {
        switch (event.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            // The release of a held press may never reach a hidden window, so presses are dropped
            // before the app is deactivated.
            stage.pointer().cancel();
            setShowing(false);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // What the window showed before may be lost, so everything is drawn again.
            stage.invalidate();
            setShowing(true);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: stage.invalidate(); break;
        case SDL_WINDOWEVENT_LEAVE: _mouse.leave(stage.pointer()); break;
        default: break;
        }
    }

    void setShowing(bool showing) {
        _showing = showing;
        Device::getInstance().setActive(showing);
    }

    // Must stay the first member: it starts SDL before the window and cursor are made, and stops
    // it after they are released.
    VideoSystem _video;
    SdlOwned<SDL_Window, SDL_DestroyWindow> _window;
    SdlOwned<SDL_Cursor, SDL_FreeCursor> _hand;
    /// Waits until the first picture is up.
    Bytes _icon;
    /// Drawn on in place of a surface whose pixels have another format.
    Pixels _unconverted;
    MouseInput _mouse;
    int _width = 0;
    int _height = 0;
    bool _showing = true;
    bool _showsHand = false;
};

} // namespace

void openWindow(const WindowOptions& options) {
    Stage::getInstance().setWindow(create<SdlWindow>(options));
    // Display 0 is asked, whichever one the window is on. If SDL cannot tell, the capabilities
    // keep their earlier values.
    if (SDL_DisplayMode screen; SDL_GetDesktopDisplayMode(0, &screen) == 0) {
        auto& capabilities = Device::getInstance().capabilities();
        capabilities.screenResolutionX = screen.w;
        capabilities.screenResolutionY = screen.h;
        // From across a desk a monitor looks no larger than a phone in the hand, and needs controls as large.
        constexpr double INCHES_OF_A_PHONE = 2.8;
        // A screen 1080 high gives 1080 / 2.8, about 386. A window asked to be taller than the
        // screen counts with its own height.
        capabilities.screenDPI = std::max(screen.h, options.height) / INCHES_OF_A_PHONE;
    }
}

} // namespace zorbel::platform
