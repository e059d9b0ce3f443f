// Pixels that code can draw into, and the display object that shows them.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/render/Pixels.h"

namespace zorbel::platform {

/// Colours are 0xAARRGGBB. Drawing and scaling are always smoothed.
class BitmapData : public virtual Object {
public:
    /// Throws an `ArgumentError` for a size below one pixel or beyond the limits of `Pixels`.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    explicit BitmapData(Pixels pixels);

    [[nodiscard]] int width() const { return _pixels->width(); }
    [[nodiscard]] int height() const { return _pixels->height(); }
    [[nodiscard]] Rectangle rect() const;
    [[nodiscard]] std::uint32_t getPixel32(int x, int y) const { return _pixels->colorAt(x, y); }
    [[nodiscard]] const Pixels& pixels() const { return *_pixels; }
    [[nodiscard]] Ref<BitmapData> clone() const { return create<BitmapData>(*_pixels); }

    /// Draws the source in its own coordinates, through the transform: its own pose plays no part.
    void draw(const DisplayObject& source, const Matrix& transform = {});
    void fillRect(const Rectangle& area, std::uint32_t color);
    void setPixels(Pixels pixels);
    /// Frees the pixels now. What is left is 0 by 0 and shows nothing.
    void dispose() { setPixels({}); }

    [[nodiscard]] Ref<const Picture> picture() const;

private:
    Pixels& pixelsToChange();

    Ref<Pixels> _pixels;
    mutable Ref<const Picture> _picture;
};

/// Shown at its natural size it snaps to whole pixels.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(Ref<BitmapData> data = nullptr) : _data(std::move(data)) {}

    [[nodiscard]] const Ref<BitmapData>& bitmapData() const { return _data; }
    void setBitmapData(Ref<BitmapData> data) { _data = std::move(data); }

protected:
    [[nodiscard]] Ref<const Picture> picture() const override { return _data ? _data->picture() : nullptr; }

private:
    Ref<BitmapData> _data;
};

} // namespace zorbel::platform
