// Pictures as rows of pixels.
#pragma once

#include "platform/core/Bytes.h"
#include "platform/core/Geometry.h"

namespace zorbel::platform {

/// A rectangle of whole pixels. The right and bottom edges lie outside it.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    /// The pixels that the rectangle touches.
    static PixelBox around(const Rectangle& rectangle);
    /// The rectangle with each edge moved to the nearest pixel boundary.
    static PixelBox nearest(const Rectangle& rectangle);

    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
    [[nodiscard]] bool isEmpty() const { return right <= left || bottom <= top; }
    [[nodiscard]] std::int64_t area() const { return isEmpty() ? 0 : std::int64_t{width()} * height(); }
    [[nodiscard]] PixelBox intersection(const PixelBox& other) const;
    [[nodiscard]] PixelBox united(const PixelBox& other) const;
    [[nodiscard]] Rectangle toRectangle() const;

    bool operator==(const PixelBox&) const = default;
};

/// Somebody else's pixels to draw on: 0xAARRGGBB, the colours multiplied by the alpha.
struct PixelView {
    std::uint32_t* data = nullptr;
    int width = 0;
    int height = 0;
    /// The number of pixels from one row to the next.
    int stride = 0;

    [[nodiscard]] PixelBox box() const { return {0, 0, width, height}; }
    [[nodiscard]] std::uint32_t* row(int y) const { return data + std::ptrdiff_t{y} * stride; }
};

/// Gives a large picture huge pages. Faulting it in by small ones can take longer than drawing it.
struct PixelMemory {
    using value_type = std::uint32_t;
    template <class>
    struct rebind {
        using other = PixelMemory;
    };

    [[nodiscard]] static value_type* allocate(std::size_t count);
    static void deallocate(value_type* pixels, std::size_t count);

    bool operator==(const PixelMemory&) const = default;
};

/// Pixels of its own, in the format of `PixelView`. Single colours go in and out as plain 0xAARRGGBB.
class Pixels {
public:
    static constexpr int MAX_SIDE = 16384;
    static constexpr std::int64_t MAX_AREA = std::int64_t{8192} * 4608;

    Pixels() = default;
    /// Throws an `ArgumentError` for a size below one pixel or beyond the limits.
    Pixels(int width, int height, std::uint32_t fill = 0);

    [[nodiscard]] static bool isPngOrJpeg(ByteView file);
    /// Reads a PNG or JPEG file. Throws an `Error` with the reason when its decoder reports it damaged, it is wider or
    /// taller than `limits::PICTURE_SIDE`, or it is a JPEG of more than `limits::PICTURE_SCANS` scans.
    static Pixels decode(ByteView file);
    [[nodiscard]] Bytes toPng() const;

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] std::span<const std::uint32_t> data() const { return _data; }
    [[nodiscard]] PixelView view() { return {_data.data(), _width, _height, _width}; }

    /// 0 outside the picture.
    [[nodiscard]] std::uint32_t colorAt(int x, int y) const;
    void fill(const PixelBox& box, std::uint32_t color);

    bool operator==(const Pixels&) const = default;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint32_t, PixelMemory> _data;
};

} // namespace zorbel::platform
