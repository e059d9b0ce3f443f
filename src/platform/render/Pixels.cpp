#include "platform/render/Pixels.h"

#include "platform/core/Errors.h"
#include "platform/core/Limits.h"
#include "platform/core/Numbers.h"
#include "platform/render/Canvas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fmt/core.h>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <optional>
#include <png.h>
#include <sys/mman.h>

namespace zorbel::platform {
namespace {

constexpr std::string_view PNG_SIGNATURE = "\x89PNG";
constexpr std::string_view JPEG_SIGNATURE = "\xFF\xD8\xFF";

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20U;

// GCC tells of the address sanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
constexpr bool ADDRESS_SANITIZER = __has_feature(address_sanitizer);
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

/// The bytes of the huge pages that so many pixels would fill more than half. The address sanitizer guards only the
/// heap.
std::size_t hugeBytesFor(std::size_t count) {
    if constexpr (ADDRESS_SANITIZER) {
        return 0;
    }
    return (count * sizeof(std::uint32_t) + HUGE_PAGE / 2 - 1) / HUGE_PAGE * HUGE_PAGE;
}

/// Far beyond any screen, yet safe to add and subtract.
int toCoordinate(double value) {
    constexpr double FAR_OFF = 1 << 28;
    return toInt(std::clamp(value, -FAR_OFF, FAR_OFF));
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

/// A picture that the app would not keep. It is refused from its header, before any pixel memory is taken, and held
/// to the limit of pictures, not of bitmaps.
void checkSize(int width, int height) {
    if (!isAllowedSize(width, height) || std::max(width, height) > limits::PICTURE_SIDE) {
        throw Error("The picture is too large");
    }
}

/// The bytes of a pixel as a decoder wrote them.
std::array<std::uint8_t, 4> bytesOf(std::uint32_t pixel) {
    return std::bit_cast<std::array<std::uint8_t, 4>>(pixel);
}

Error damaged(const char* reason) {
    return Error(fmt::format("The picture is damaged: {}", reason));
}

// PNG

/// Each name is ended by a nul. Every chunk but those that make the pixels is skipped unread, as the general loader
/// ignored them: no gamma or profile applies, and no text or profile is ever inflated.
constexpr std::string_view IGNORED_PNG_CHUNKS{
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt",
    std::size_t{17} * 5};

/// The chunks that make the pixels, but for a tRNS. A damaged one of them, which libpng would drop after a warning, is
/// damage to the picture.
constexpr std::array<std::string_view, 3> PIXEL_PNG_CHUNKS{"IHDR", "PLTE", "IDAT"};
/// Ended by a nul, as `IGNORED_PNG_CHUNKS`. It is judged by what libpng made of it: see
/// `PngReader::transparencyChunks`.
constexpr std::string_view TRANSPARENCY_CHUNK = "tRNS";

/// What libpng reads from. It is C, so that its failures leave it by a jump, which no C++ frame may be crossed by.
struct PngReader {
    ByteView file;
    std::size_t at = 0;
    /// While the rows are read: how much of the file libpng has read since they were all done.
    std::optional<std::size_t> readPastRows;
    std::array<char, 200> failure{};
    /// The tRNS chunks that libpng has read. It takes one at most, and drops one that it warns of, such as one with a
    /// wrong checksum, unless it mends it in place, as when a transparent colour has bits set above the depth.
    int transparencyChunks = 0;
    /// Whether a tRNS is skipped unread, as beside an alpha channel, where it cannot change a pixel and libpng would
    /// refuse it.
    bool skipsTransparency = false;
    /// Whether the chunk that libpng reads is a tRNS that it does not skip.
    bool readsTransparency = false;
    /// The last warning about such a chunk.
    std::array<char, 200> transparencyWarning{};
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit PngReader(ByteView bytes);
    /// Told of each chunk once libpng has read its type, and done with the chunk before it.
    void beginChunk(std::string_view type);
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

/// Whether libpng has read every row, and goes on only to see where the data ends: once the last row of the last pass
/// is done, it inflates all that follows, however much that is, before it tells that there was too much.
bool rowsAreDone(const PngReader& reader) {
    return png_get_interlace_type(reader.png, reader.info) == PNG_INTERLACE_NONE
               ? png_get_current_row_number(reader.png) >= png_get_image_height(reader.png, reader.info)
               : png_get_current_pass_number(reader.png) >= 7;
}

PngReader::PngReader(ByteView bytes) : file(bytes) {
    const auto fail = [](png_structp decoder, png_const_charp message) {
        auto& reason = static_cast<PngReader*>(png_get_error_ptr(decoder))->failure;
        std::snprintf(reason.data(), reason.size(), "%s", message);
        png_longjmp(decoder, 1);
    };
    // A warning about a chunk begins with its name. Those about the chunks that are skipped unread change nothing, nor
    // does one about a tRNS that libpng takes, mended.
    const auto warn = [](png_structp decoder, png_const_charp message) {
        auto& reader = *static_cast<PngReader*>(png_get_error_ptr(decoder));
        if (reader.readsTransparency) {
            std::snprintf(reader.transparencyWarning.data(), reader.transparencyWarning.size(), "%s", message);
        } else if (std::ranges::find(PIXEL_PNG_CHUNKS, std::string_view(message).substr(0, 4)) !=
                   PIXEL_PNG_CHUNKS.end()) {
            png_error(decoder, message);
        }
    };
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, fail, warn);
    info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        throw std::bad_alloc();
    }
    png_set_read_fn(png, this, [](png_structp decoder, png_bytep data, std::size_t size) {
        auto& reader = *static_cast<PngReader*>(png_get_io_ptr(decoder));
        if (reader.file.size() - reader.at < size) {
            png_error(decoder, "Premature end of PNG file");
        }
        if (reader.readPastRows && rowsAreDone(reader) &&
            (*reader.readPastRows += size) > limits::PNG_DATA_AFTER_ROWS) {
            png_error(decoder, "IDAT: Too much image data");
        }
        std::memcpy(data, reader.file.data() + reader.at, size);
        reader.at += size;
        // A chunk's length and type.
        if (png_get_io_state(decoder) == (PNG_IO_READING | PNG_IO_CHUNK_HDR) && size == 8) {
            reader.beginChunk(asText(ByteView(data, size)).substr(4));
        }
    });
    // What libpng would pass over as benign, such as a wrong checksum of the rows, is damage to the picture.
    png_set_benign_errors(png, 0);
    // The rows' data is read in pieces of this size. What is left of the last piece once the rows are done is inflated
    // with what follows it.
    png_set_compression_buffer_size(png, limits::PNG_DATA_AFTER_ROWS);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, asBytes(IGNORED_PNG_CHUNKS).data(),
                                static_cast<int>(IGNORED_PNG_CHUNKS.size() / 5));
}

void PngReader::beginChunk(std::string_view type) {
    // The colour type is known from the chunk after the header on.
    if (!skipsTransparency && (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0) {
        skipsTransparency = true;
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, asBytes(TRANSPARENCY_CHUNK).data(), 1);
    }
    readsTransparency = type == TRANSPARENCY_CHUNK && !skipsTransparency;
    transparencyChunks += readsTransparency ? 1 : 0;
}

/// False when libpng refuses the header.
bool readPngHeader(PngReader& reader) {
    if (setjmp(png_jmpbuf(reader.png)) != 0) {
        return false;
    }
    png_read_info(reader.png, reader.info);
    return true;
}

/// Reads the rows as bytes R, G, B, A of 8 bits each, as the general loader gave them: 16 bits are cut to their high
/// 8. Then reads the file to its end, so that data cut short or left over is told.
bool readPngRows(PngReader& reader, png_bytepp rows) {
    if (setjmp(png_jmpbuf(reader.png)) != 0) {
        return false;
    }
    png_set_expand(reader.png);
    png_set_strip_16(reader.png);
    png_set_gray_to_rgb(reader.png);
    png_set_filler(reader.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    reader.readPastRows = 0;
    png_read_image(reader.png, rows);
    reader.readPastRows.reset();
    png_read_end(reader.png, nullptr);
    return true;
}

Pixels decodePng(ByteView file) {
    PngReader reader(file);
    if (!readPngHeader(reader)) {
        throw damaged(reader.failure.data());
    }
    // Each tRNS that libpng read must be the one that it took. One after the rows' data it refuses as out of place.
    if (reader.transparencyChunks > (png_get_valid(reader.png, reader.info, PNG_INFO_tRNS) != 0 ? 1 : 0)) {
        throw damaged(reader.transparencyWarning.front() != '\0' ? reader.transparencyWarning.data() : "tRNS: dropped");
    }
    const auto width = static_cast<int>(png_get_image_width(reader.png, reader.info));
    const auto height = static_cast<int>(png_get_image_height(reader.png, reader.info));
    checkSize(width, height);
    Pixels pixels(width, height);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(pixels.view().row(y));
    }
    if (!readPngRows(reader, rows.data())) {
        throw damaged(reader.failure.data());
    }
    for (std::uint32_t& pixel : std::span(pixels.view().data, pixels.data().size())) {
        const auto [red, green, blue, alpha] = bytesOf(pixel);
        pixel = premultiplied(std::uint32_t{alpha} << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue);
    }
    return pixels;
}

// JPEG

/// What libjpeg decodes with. It is C, so that its failures leave it by a jump, which no C++ frame may be crossed by.
struct JpegReader {
    jpeg_decompress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    std::array<char, JMSG_LENGTH_MAX> failure{};
    bool tooManyScans = false;

    JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    ~JpegReader() { jpeg_destroy_decompress(&jpeg); }
};

JpegReader& readerOf(j_common_ptr jpeg) {
    return *static_cast<JpegReader*>(jpeg->client_data);
}

[[noreturn]] void failJpeg(j_common_ptr jpeg) {
    (*jpeg->err->format_message)(jpeg, readerOf(jpeg).failure.data());
    std::longjmp(readerOf(jpeg).jump, 1);
}

JpegReader::JpegReader() {
    jpeg.err = jpeg_std_error(&errors);
    errors.error_exit = failJpeg;
    // A warning reports corrupt data, which the decoder would make up, except these, which tell of the header alone.
    errors.emit_message = [](j_common_ptr decoder, int level) {
        const int code = decoder->err->msg_code;
        if (level < 0 && code != JWRN_JFIF_MAJOR && code != JWRN_ADOBE_XFORM && code != JWRN_NOT_SEQUENTIAL) {
            failJpeg(decoder);
        }
    };
    // Each scan costs the time of going over the whole picture, however few its bytes.
    progress.progress_monitor = [](j_common_ptr decoder) {
        if (reinterpret_cast<j_decompress_ptr>(decoder)->input_scan_number > limits::PICTURE_SCANS) {
            readerOf(decoder).tooManyScans = true;
            std::longjmp(readerOf(decoder).jump, 1);
        }
    };
    jpeg.client_data = this;
    // Creating it fails only for want of memory.
    if (setjmp(jump) != 0) {
        throw std::bad_alloc();
    }
    jpeg_create_decompress(&jpeg);
    jpeg.progress = &progress;
}

/// Whether the JPEG's header, the segments before its first scan, tells of arithmetic coding: a frame of one of its
/// kinds, or the tables that condition it. Few programs show such a picture, and libjpeg makes up what is missing of
/// its data without a word. The segments are stepped over as libjpeg steps over them; where they go wrong otherwise,
/// such as a byte between them or one that runs past the end, libjpeg tells how.
bool isArithmeticCoded(ByteView file) {
    constexpr std::uint8_t FIRST_ARITHMETIC = 0xC9; // SOF9; DAC and the arithmetic frames follow up to SOF15.
    constexpr std::uint8_t LAST_ARITHMETIC = 0xCF;
    constexpr std::uint8_t START_OF_SCAN = 0xDA;
    const auto standsAlone = [](std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); };
    for (std::size_t at = JPEG_SIGNATURE.size() - 1; at + 4 <= file.size() && file[at] == 0xFF;) {
        const std::uint8_t marker = file[at + 1];
        if (marker >= FIRST_ARITHMETIC && marker <= LAST_ARITHMETIC) {
            return true;
        }
        if (marker == START_OF_SCAN || marker == 0xD8 || marker == 0xD9) {
            return false;
        }
        // A fill byte, a marker without a segment, or a segment with its length, which counts itself: libjpeg steps
        // over the length at least, whatever it says, or refuses it in the segments that it reads.
        const std::size_t length = std::max<std::size_t>(std::size_t{file[at + 2]} << 8U | file[at + 3], 2);
        at += marker == 0xFF ? 1 : standsAlone(marker) ? 2 : 2 + length;
    }
    return false;
}

/// False when libjpeg refuses the header.
bool readJpegHeader(JpegReader& reader, ByteView file) {
    if (setjmp(reader.jump) != 0) {
        return false;
    }
    jpeg_mem_src(&reader.jpeg, file.data(), file.size());
    jpeg_read_header(&reader.jpeg, TRUE);
    return true;
}

/// Decodes the rows as bytes of four to a pixel. False when libjpeg fails, or the picture has too many scans.
bool readJpegRows(JpegReader& reader, std::uint32_t* pixels) {
    if (setjmp(reader.jump) != 0) {
        return false;
    }
    jpeg_start_decompress(&reader.jpeg);
    while (reader.jpeg.output_scanline < reader.jpeg.output_height) {
        auto* row =
            reinterpret_cast<JSAMPROW>(pixels + std::size_t{reader.jpeg.output_scanline} * reader.jpeg.output_width);
        jpeg_read_scanlines(&reader.jpeg, &row, 1);
    }
    jpeg_finish_decompress(&reader.jpeg);
    return true;
}

Pixels decodeJpeg(ByteView file) {
    if (isArithmeticCoded(file)) {
        throw Error("The picture uses arithmetic coding, which is not supported");
    }
    JpegReader reader;
    if (!readJpegHeader(reader, file)) {
        throw damaged(reader.failure.data());
    }
    checkSize(static_cast<int>(reader.jpeg.image_width), static_cast<int>(reader.jpeg.image_height));
    const bool isCmyk = reader.jpeg.jpeg_color_space == JCS_CMYK || reader.jpeg.jpeg_color_space == JCS_YCCK;
    // The bytes B, G, R, A are 0xAARRGGBB in the order of this machine.
    reader.jpeg.out_color_space = isCmyk                                       ? JCS_CMYK
                                  : std::endian::native == std::endian::little ? JCS_EXT_BGRA
                                                                               : JCS_EXT_ARGB;
    Pixels pixels(static_cast<int>(reader.jpeg.image_width), static_cast<int>(reader.jpeg.image_height));
    if (!readJpegRows(reader, pixels.view().data)) {
        if (reader.tooManyScans) {
            throw Error(fmt::format("The picture has more than {} scans", limits::PICTURE_SCANS));
        }
        throw damaged(reader.failure.data());
    }
    // The inks are taken as inverted, as the usual makers of CMYK JPEGs write them, and as the general loader did.
    for (std::uint32_t& pixel : std::span(pixels.view().data, isCmyk ? pixels.data().size() : 0)) {
        const auto [cyan, magenta, yellow, black] = bytesOf(pixel);
        // A binding is captured by a copy of its own: clang lets no lambda take one in otherwise.
        const auto ink = [black = black](std::uint8_t amount) { return std::uint32_t{amount} * black / 255; };
        pixel = 0xFF000000U | ink(cyan) << 16 | ink(magenta) << 8 | ink(yellow);
    }
    return pixels;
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
    return asText(file).starts_with(PNG_SIGNATURE) ? decodePng(file) : decodeJpeg(file);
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
