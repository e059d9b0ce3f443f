// The plain leaf and the plain container, each with vector art of its own.
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace zorbel::platform {

class Shape : public DisplayObject {
public:
    [[nodiscard]] Graphics& graphics() { return _graphics; }

protected:
    [[nodiscard]] Ref<const Picture> picture() const override { return _graphics.picture(); }

private:
    Graphics _graphics;
};

class Sprite : public DisplayObjectContainer {
public:
    /// Drawn below the children.
    [[nodiscard]] Graphics& graphics() { return _graphics; }

    /// Shows the hand cursor over the sprite and all in it.
    [[nodiscard]] bool buttonMode() const { return _buttonMode; }
    void setButtonMode(bool on) { _buttonMode = on; }

protected:
    [[nodiscard]] Ref<const Picture> picture() const override { return _graphics.picture(); }

private:
    Graphics _graphics;
    bool _buttonMode = false;
};

} // namespace zorbel::platform
