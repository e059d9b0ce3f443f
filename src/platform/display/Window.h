// Where the stage is shown, and where its input comes from.
#pragma once

#include "platform/render/Pixels.h"

namespace zorbel::platform {

class Stage;

class Window {
public:
    virtual ~Window() = default;

    /// In pixels.
    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
    /// Nothing is drawn while the window does not show.
    [[nodiscard]] virtual bool isShowing() const = 0;

    /// Hands the stage all that the user has done since the last call.
    virtual void pumpEvents(Stage& /*stage*/) {}
    /// The pixels to draw on. They keep what was drawn last, unless the stage is told to `invalidate`.
    virtual PixelView pixels() = 0;
    /// Shows those parts of the pixels.
    virtual void present(std::span<const PixelBox> /*changed*/) {}
    virtual void showHandCursor(bool /*hand*/) {}
};

/// A window in memory, for tests, benchmarks and tools.
class OffscreenWindow : public Window {
public:
    OffscreenWindow(int width, int height, bool showing = true) : _width(width), _height(height), _showing(showing) {}

    [[nodiscard]] int width() const override { return _width; }
    [[nodiscard]] int height() const override { return _height; }
    [[nodiscard]] bool isShowing() const override { return _showing; }
    PixelView pixels() override;
    void showHandCursor(bool hand) override { _handCursor = hand; }

    /// The stage notices in its next turn.
    void resize(int width, int height);
    void setShowing(bool showing) { _showing = showing; }
    /// What was drawn last.
    [[nodiscard]] const Pixels& picture() const { return _pixels; }
    [[nodiscard]] bool hasHandCursor() const { return _handCursor; }

private:
    int _width;
    int _height;
    bool _showing;
    bool _handCursor = false;
    Pixels _pixels;
};

} // namespace zorbel::platform
