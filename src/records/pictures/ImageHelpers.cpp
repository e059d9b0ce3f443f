/*
 * Derives one scale factor of at most 1 from an object's current size and a box, then either sets
 * it on the object or draws the source with it into fresh pixels.
 */
#include "records/pictures/ImageHelpers.h"

#include "platform/core/Numbers.h"
#include "platform/display/Bitmap.h"

namespace zorbel::records::ImageHelpers {

using namespace platform;

namespace {

double shrinkage(double size, double room) {
    return size > room ? room / size : 1;
}

double fittingScale(const DisplayObject& object, double width, double height) {
    return std::min(shrinkage(object.width(), width), shrinkage(object.height(), height));
}

} // namespace

void scaleImageMax(DisplayObject& object, double width, double height) {
    // A 300x200 object in a 100x150 box sticks out by 200 and 50 pixels, so the width decides and
    // the scale is 1/3.
    const bool byWidth = object.width() - width > object.height() - height;
    object.setScale(byWidth ? shrinkage(object.width(), width) : shrinkage(object.height(), height));
}

void scaleImage(DisplayObject& object, double width, double height) {
    object.setScale(fittingScale(object, width, height));
}

Ref<BitmapData> _getScaledImage(const DisplayObject& source, double width, double height, std::uint32_t fill) {
    auto pixels = create<BitmapData>(toInt(width), toInt(height), true, fill);
    const double scale = fittingScale(source, width, height);
    // A 200x100 source in a 100x100 box shrinks to 100x50 and moves down by 25.
    const auto centring =
        Matrix::translation((width - source.width() * scale) / 2, (height - source.height() * scale) / 2);
    pixels->draw(source, Matrix::scaling(scale, scale).then(centring));
    return pixels;
}

} // namespace zorbel::records::ImageHelpers
