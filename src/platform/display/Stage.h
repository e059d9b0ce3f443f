// The root of the display tree.
#pragma once

#include "platform/core/Runtime.h"
#include "platform/display/Pointer.h"

namespace zorbel::platform {

class KeyboardEvent;
class Renderer;
class Window;

/// One unit is one pixel of the window, with the origin at its top left: the stage never scales or aligns anything.
/// Dispatches `Event::RESIZE` in the first turn after it is given a window, and whenever that changes its size.
class Stage final : public DisplayObjectContainer, public LoopClient {
public:
    static Stage& getInstance() { return instance<Stage>(); }
    ~Stage() override;

    /// Until it has a window, the stage is 1280 by 720 and draws nothing.
    void setWindow(Ref<Window> window);

    [[nodiscard]] int stageWidth() const { return _width; }
    [[nodiscard]] int stageHeight() const { return _height; }
    [[nodiscard]] static int frameRate() { return Runtime::FRAME_RATE; }
    /// The 0xRRGGBB colour behind everything; white at first.
    [[nodiscard]] std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t color);

    /// Who gets the keys; null, and so the stage, unless set to an object that is on the stage.
    [[nodiscard]] Ref<InteractiveObject> focus() const;
    /// Sends the `FocusEvent`s.
    void setFocus(const Ref<InteractiveObject>& object);

    [[nodiscard]] Pointer& pointer() { return _pointer; }
    /// Dispatches a key on the focus, and then on the device runtime. Returns false when a listener vetoed it.
    bool sendKey(const KeyboardEvent& event);
    /// Hands the focus what the last key has typed, unless that key was vetoed or was a shortcut.
    void sendText(std::string_view text);

    /// Whether the loop draws it.
    [[nodiscard]] bool isShowing() const;
    /// Has the next drawing cover the whole window, not just what changed.
    void invalidate();
    /// Brings the window up to date now, whether it shows or not.
    void render();
    /// What lies behind other things is rasterised ahead, a share in each frame. Whether the last frame left some of
    /// it undone; a loading screen that stays until then uncovers the next scene without a stutter.
    [[nodiscard]] bool isPreparing() const;

    void pumpInput() override;
    void draw() override;

private:
    friend struct Factory;
    explicit Stage(SingletonKey<Stage> key);
    void onCreate() override;

    Ref<Window> _window;
    std::unique_ptr<Renderer> _renderer;
    Pointer _pointer{*this};
    WeakRef<InteractiveObject> _focus;
    int _width = 1280;
    int _height = 720;
    std::uint32_t _color = 0xFFFFFF;
    bool _sizeIsNews = false;
    bool _keyTypesNothing = false;
};

} // namespace zorbel::platform
