/*
 * Flattens premultiplied pixels onto white, wraps the packed RGB bytes in a GdkPixbuf, and has the
 * library's JPEG writer append its output to a byte vector. The size is checked first, since the
 * pixbuf reads its buffer by width and height alone.
 */
#include "platform/codec/Jpeg.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <fmt/core.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <memory>

namespace zorbel::platform {
namespace {

Bytes overWhite(std::span<const std::uint32_t> pixels) {
    Bytes rgb;
    rgb.reserve(pixels.size() * 3);
    for (const auto pixel : pixels) {
        // Premultiplied colour over white is the colour plus 255 minus alpha: 0x80800000 gives 127
        // here, so red becomes 255, green and blue 127. The cap below catches colours greater than
        // their alpha.
        const auto white = 0xFFU - (pixel >> 24U);
        for (const auto shift : {16U, 8U, 0U}) {
            rgb.push_back(static_cast<std::uint8_t>(std::min(0xFFU, ((pixel >> shift) & 0xFFU) + white)));
        }
    }
    return rgb;
}

} // namespace

Bytes encodeJpeg(std::span<const std::uint32_t> pixels, int width, int height, int quality) {
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height)) {
        throw ArgumentError(fmt::format("{} pixels are no picture of {} x {}", pixels.size(), width, height));
    }
    const auto rgb = overWhite(pixels);
    // The pixbuf borrows the bytes without copying or freeing them, so `rgb` must outlive it.
    const std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> picture(
        gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width, height, width * 3, nullptr, nullptr),
        g_object_unref);

    Bytes file;
    const auto append = [](const gchar* data, gsize size, GError**, gpointer target) -> gboolean {
        auto& bytes = *static_cast<Bytes*>(target);
        bytes.insert(bytes.end(), data, data + size);
        return TRUE;
    };
    const auto level = std::to_string(std::clamp(quality, 0, 100));
    if (!gdk_pixbuf_save_to_callback(picture.get(), append, &file, "jpeg", nullptr, "quality", level.c_str(),
                                     nullptr)) {
        throw Error(fmt::format("A picture of {} x {} cannot be encoded as JPEG", width, height));
    }
    return file;
}

} // namespace zorbel::platform
