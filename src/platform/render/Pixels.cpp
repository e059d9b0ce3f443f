#include "platform/render/Pixels.h"

#include "platform/core/Errors.h"
#include "platform/core/Limits.h"
#include "platform/core/Numbers.h"
#include "platform/render/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/core.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/mman.h>

namespace zorbel::platform {
namespace {

constexpr std::string_view PNG_SIGNATURE = "\x89PNG";
constexpr std::string_view JPEG_SIGNATURE = "\xFF\xD8\xFF";
/// The byte of a PNG's header that says whether its rows are interlaced.
constexpr std::size_t PNG_INTERLACE = 28;

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20U;

/// The bytes of the huge pages that so many pixels would fill more than half. The address sanitizer guards only the
/// heap.
std::size_t hugeBytesFor([[maybe_unused]] std::size_t count) {
#ifdef __SANITIZE_ADDRESS__
    return 0;
#else
    return (count * sizeof(std::uint32_t) + HUGE_PAGE / 2 - 1) / HUGE_PAGE * HUGE_PAGE;
#endif
}

/// Far beyond any screen, yet safe to add and subtract.
int toCoordinate(double value) {
    constexpr double FAR = 1 << 28;
    return toInt(std::clamp(value, -FAR, FAR));
}

bool isAllowedSize(int width, int height) {
    return std::min(width, height) >= 1 && std::max(width, height) <= Pixels::MAX_SIDE &&
           std::int64_t{width} * height <= Pixels::MAX_AREA;
}

std::uint32_t premultiplied(std::uint32_t color) {
    const std::uint32_t alpha = color >> 24;
    const auto channel = [&](int shift) { return ((color >> shift & 0xFF) * alpha + 127) / 255 << shift; };
    return alpha << 24 | channel(16) | channel(8) | channel(0);
}

Pixels fromPixbuf(const GdkPixbuf& pixbuf) {
    Pixels pixels(gdk_pixbuf_get_width(&pixbuf), gdk_pixbuf_get_height(&pixbuf));
    const PixelView view = pixels.view();
    const int channels = gdk_pixbuf_get_n_channels(&pixbuf);
    for (int y = 0; y < view.height; ++y) {
        const guint8* from = gdk_pixbuf_read_pixels(&pixbuf) + std::ptrdiff_t{y} * gdk_pixbuf_get_rowstride(&pixbuf);
        for (int x = 0; x < view.width; ++x, from += channels) {
            const std::uint32_t alpha = channels == 4 ? from[3] : 0xFF;
            view.row(y)[x] = premultiplied(alpha << 24 | from[0] << 16 | from[1] << 8 | from[2]);
        }
    }
    return pixels;
}

/// What the decoder tells of a picture as it goes.
struct Progress {
    bool tooLarge = false;
    /// The rows above this one have been decoded.
    int rowsDone = 0;
};

/// Stops the decoder before it allocates. A picture from a file is held to the limit of pictures, not of bitmaps.
void refuseHugePicture(GdkPixbufLoader* loader, int width, int height, Progress* progress) {
    if (!isAllowedSize(width, height) || std::max(width, height) > limits::PICTURE_SIDE) {
        progress->tooLarge = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

void countRows(GdkPixbufLoader* /*loader*/, int /*x*/, int y, int /*width*/, int height, Progress* progress) {
    progress->rowsDone = std::max(progress->rowsDone, y + height);
}

/// Where a JPEG's end marker lies, npos when it has none. The segments are walked, so that no marker in the data of
/// one, or in a thumbnail, is taken for it.
std::size_t endMarkerOfJpeg(std::string_view file) {
    const auto byteAt = [&](std::size_t at) { return static_cast<std::uint8_t>(file[at]); };
    std::size_t at = JPEG_SIGNATURE.size() - 1;
    while (at + 1 < file.size()) {
        const std::uint8_t marker = byteAt(at + 1);
        if (byteAt(at) != 0xFF || marker == 0xFF) { // stray or fill bytes, which the decoder skips
            ++at;
        } else if (marker == 0xD9) {
            return at;
        } else if (at + 3 < file.size()) {
            at += 2 + (std::size_t{byteAt(at + 2)} << 8U | byteAt(at + 3));
            // The coded rows run to the next marker that is neither a stuffed byte nor a restart.
            const bool isScan = marker == 0xDA;
            while (isScan && at + 1 < file.size() &&
                   !(byteAt(at) == 0xFF && byteAt(at + 1) != 0 && (byteAt(at + 1) & 0xF8U) != 0xD0)) {
                ++at;
            }
        } else {
            break;
        }
    }
    return std::string_view::npos;
}

/// How much of the file the rows must all come from: the whole of a PNG, whose decoder never makes up rows, and a JPEG
/// up to its end marker, at which its decoder makes up those still missing. Throws when that cannot be told.
std::size_t endOfRows(std::string_view file, bool isPng) {
    std::size_t end = std::string_view::npos;
    if (!isPng) {
        end = endMarkerOfJpeg(file);
    } else if (file.rfind("IEND") != std::string_view::npos) {
        end = file.size();
    }
    // The decoder would hand over half a picture as a whole one.
    if (end == std::string_view::npos) {
        throw Error("The picture is cut short");
    }
    // The passes come all at once, so nothing would tell whether the last of them is whole.
    if (isPng && file.size() > PNG_INTERLACE && file[PNG_INTERLACE] != 0) {
        throw Error("The picture is interlaced, which is not supported");
    }
    return end;
}

} // namespace

std::uint32_t* PixelMemory::allocate(std::size_t count) {
    const std::size_t hugeBytes = hugeBytesFor(count);
    if (hugeBytes == 0) {
        return std::allocator<std::uint32_t>().allocate(count);
    }
    // The system aligns a mapping only to small pages, so one with room to spare is cut to shape.
    const std::size_t kept = hugeBytes + HUGE_PAGE;
    std::size_t room = kept + HUGE_PAGE;
    void* const mapped = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    void* start = mapped;
    std::align(HUGE_PAGE, kept, start, room);
    munmap(mapped, kept + HUGE_PAGE - room);
    munmap(static_cast<std::byte*>(start) + kept, room - kept);
    madvise(start, hugeBytes, MADV_HUGEPAGE);
    return static_cast<std::uint32_t*>(start);
}

void PixelMemory::deallocate(std::uint32_t* pixels, std::size_t count) {
    if (const std::size_t hugeBytes = hugeBytesFor(count); hugeBytes > 0) {
        munmap(pixels, hugeBytes + HUGE_PAGE);
    } else {
        std::allocator<std::uint32_t>().deallocate(pixels, count);
    }
}

PixelBox PixelBox::around(const Rectangle& rectangle) {
    constexpr double NOISE = 1e-6;
    return {toCoordinate(std::floor(rectangle.x + NOISE)), toCoordinate(std::floor(rectangle.y + NOISE)),
            toCoordinate(std::ceil(rectangle.right() - NOISE)), toCoordinate(std::ceil(rectangle.bottom() - NOISE))};
}

PixelBox PixelBox::nearest(const Rectangle& rectangle) {
    const auto edge = [](double value) { return toCoordinate(roundHalfUp(value)); };
    return {edge(rectangle.x), edge(rectangle.y), edge(rectangle.right()), edge(rectangle.bottom())};
}

PixelBox PixelBox::intersection(const PixelBox& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
}

PixelBox PixelBox::united(const PixelBox& other) const {
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

Rectangle PixelBox::toRectangle() const {
    return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(width()),
            static_cast<double>(height())};
}

Pixels::Pixels(int width, int height, std::uint32_t fill) : _width(width), _height(height) {
    if (!isAllowedSize(width, height)) {
        throw ArgumentError(fmt::format("A bitmap cannot be {} by {} pixels", width, height));
    }
    _data.resize(static_cast<std::size_t>(width) * height);
    if (premultiplied(fill) != 0) {
        std::ranges::fill(_data, premultiplied(fill));
    }
}

bool Pixels::isPngOrJpeg(ByteView file) {
    return asText(file).starts_with(PNG_SIGNATURE) || asText(file).starts_with(JPEG_SIGNATURE);
}

Pixels Pixels::decode(ByteView file) {
    if (!isPngOrJpeg(file)) {
        throw Error("The picture is neither a PNG nor a JPEG");
    }
    const bool isPng = asText(file).starts_with(PNG_SIGNATURE);
    const std::size_t rowsEnd = endOfRows(asText(file), isPng);
    const Owned<GdkPixbufLoader, g_object_unref> loader(
        gdk_pixbuf_loader_new_with_type(isPng ? "png" : "jpeg", nullptr));
    if (!loader) {
        throw Error("The decoder for this kind of picture is not installed");
    }
    Progress progress;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(refuseHugePicture), &progress);
    g_signal_connect(loader.get(), "area-updated", G_CALLBACK(countRows), &progress);
    GError* failure = nullptr;
    const auto write = [&](ByteView bytes) {
        return failure == nullptr &&
               (bytes.empty() || gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &failure));
    };
    // The JPEG decoder reads a little ahead, which the padding gives it without ending the rows.
    const std::array<std::uint8_t, 8> padding{};
    write(file.first(rowsEnd));
    if (!isPng) {
        write(padding);
    }
    const int rowsDone = progress.rowsDone;
    const bool written = write(file.subspan(rowsEnd));
    gdk_pixbuf_loader_close(loader.get(), written ? &failure : nullptr);
    const Owned<GError, g_error_free> error(failure);
    const GdkPixbuf* const pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (progress.tooLarge) {
        throw Error("The picture is too large");
    }
    if (error || !pixbuf) {
        throw Error(fmt::format("The picture is damaged: {}", error ? error->message : "it has no pixels"));
    }
    if (rowsDone < gdk_pixbuf_get_height(pixbuf)) {
        throw Error(fmt::format("The picture is damaged: its data ends after {} of its {} rows", rowsDone,
                                gdk_pixbuf_get_height(pixbuf)));
    }
    return fromPixbuf(*pixbuf);
}

Bytes Pixels::toPng() const {
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        auto& bytes = *static_cast<Bytes*>(closure);
        bytes.insert(bytes.end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    Bytes png;
    const auto status = cairo_surface_write_to_png_stream(surfaceOver(*this).get(), append, &png);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Error(fmt::format("Cannot make a PNG: {}", cairo_status_to_string(status)));
    }
    return png;
}

std::uint32_t Pixels::colorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return 0;
    }
    const std::uint32_t pixel = _data[static_cast<std::size_t>(y) * _width + x];
    const std::uint32_t alpha = pixel >> 24;
    const auto channel = [&](int shift) { return ((pixel >> shift & 0xFF) * 255 + alpha / 2) / alpha << shift; };
    return alpha == 0 ? 0 : alpha << 24 | channel(16) | channel(8) | channel(0);
}

void Pixels::fill(const PixelBox& box, std::uint32_t color) {
    const PixelBox area = box.intersection(view().box());
    for (int y = area.top; y < area.bottom && !area.isEmpty(); ++y) {
        std::fill_n(view().row(y) + area.left, area.width(), premultiplied(color));
    }
}

} // namespace zorbel::platform
