/*
 * Keeps pixels that can be changed and the picture made from them on demand. Each change drops
 * that picture, and pixels still held elsewhere are copied before they are written to.
 */
#include "platform/display/Bitmap.h"

#include "platform/render/Renderer.h"

namespace zorbel::platform {

// An opaque bitmap forces the alpha of the fill to full: 0x00123456 becomes 0xFF123456.
BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : BitmapData(Pixels(width, height, transparent ? fillColor : fillColor | 0xFF000000)) {}

BitmapData::BitmapData(Pixels pixels) : _pixels(create<Pixels>(std::move(pixels))) {}

Rectangle BitmapData::rect() const {
    return PixelBox{0, 0, width(), height()}.toRectangle();
}

void BitmapData::draw(const DisplayObject& source, const Matrix& transform) {
    DrawList list;
    source.flatten(list, transform);
    Renderer::drawOver(pixelsToChange().view(), list);
}

void BitmapData::fillRect(const Rectangle& area, std::uint32_t color) {
    pixelsToChange().fill(PixelBox::nearest(area), color);
}

void BitmapData::setPixels(Pixels pixels) {
    _picture = nullptr;
    _pixels = create<Pixels>(std::move(pixels));
}

Ref<const Picture> BitmapData::picture() const {
    if (!_picture && width() > 0) {
        _picture = makePixelPicture(_pixels);
    }
    return _picture;
}

Pixels& BitmapData::pixelsToChange() {
    // The picture goes first so that its own hold on the pixels is not counted. If nobody else
    // holds them, they are changed in place.
    _picture = nullptr;
    // A picture never changes, and somebody may still hold the last one.
    if (_pixels.use_count() > 1) {
        setPixels(*_pixels);
    }
    return *_pixels;
}

} // namespace zorbel::platform
