#include "platform/render/Pixels.h"

#include "platform/core/Errors.h"
#include "platform/core/Limits.h"
#include "support/Samples.h"

#include <cstdio>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <jpeglib.h>
#include <png.h>
#include <variant>
#include <zlib.h>

namespace zorbel::platform {
namespace {

using testing::HasSubstr;

/// A smooth picture, so that a JPEG of it at full quality stays within a few levels of it.
std::uint32_t patternAt(int x, int y) {
    const auto level = [](int value) { return static_cast<std::uint32_t>(value & 0xFF); };
    return level(x * 3) << 16 | level(y * 2) << 8 | level(x + y);
}

/// How a JPEG of the pattern is written.
struct JpegForm {
    J_COLOR_SPACE colors = JCS_RGB;
    bool progressive = false;
    bool arithmetic = false;
    /// Each colour in a scan of its own, as a baseline JPEG may be written.
    bool scanForEachColor = false;
    /// Of spectral selection alone, so that any of its scans may be repeated without the decoder taking it amiss.
    bool spectralOnly = false;
    unsigned restartInterval = 0;
};

std::string jpegOf(int width, int height, const JpegForm& form = {}) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = static_cast<JDIMENSION>(width);
    jpeg.image_height = static_cast<JDIMENSION>(height);
    jpeg.in_color_space = form.colors;
    jpeg.input_components = form.colors == JCS_GRAYSCALE ? 1 : form.colors == JCS_CMYK ? 4 : 3;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 100, TRUE);
    for (int component = 0; component < jpeg.num_components; ++component) {
        jpeg.comp_info[component].h_samp_factor = jpeg.comp_info[component].v_samp_factor = 1;
    }
    jpeg.arith_code = form.arithmetic ? TRUE : FALSE;
    jpeg.restart_interval = form.restartInterval;
    std::vector<jpeg_scan_info> scans;
    if (form.scanForEachColor || form.spectralOnly) {
        for (int component = 0; component < jpeg.num_components; ++component) {
            scans.push_back({1, {component}, 0, form.spectralOnly ? 0 : 63, 0, 0});
            if (form.spectralOnly) {
                scans.push_back({1, {component}, 1, 63, 0, 0});
            }
        }
        jpeg.scan_info = scans.data();
        jpeg.num_scans = static_cast<int>(scans.size());
    } else if (form.progressive) {
        jpeg_simple_progression(&jpeg);
    }
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width * jpeg.input_components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t color = patternAt(x, y);
            const std::uint8_t channels[] = {static_cast<std::uint8_t>(color >> 16),
                                             static_cast<std::uint8_t>(color >> 8), static_cast<std::uint8_t>(color)};
            for (int channel = 0; channel < jpeg.input_components; ++channel) {
                // Grey is the green. CMYK is written inverted, 0 for full ink, and its black left out.
                row[static_cast<std::size_t>(x * jpeg.input_components + channel)] = form.colors == JCS_GRAYSCALE
                                                                                         ? channels[1]
                                                                                     : channel == 3 ? 0xFF
                                                                                                    : channels[channel];
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::string file(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return file;
}

/// How a PNG of the pattern is written.
struct PngForm {
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int depth = 8;
    bool interlaced = false;
    /// The alpha of a pixel, or of a colour of the palette.
    std::uint8_t alpha = 0xFF;
    /// Chunks put before the rows.
    std::string chunks;
};

std::string pngChunk(std::string_view type, std::string_view data) {
    const auto bigEndian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    const std::string typed = std::string(type) + std::string(data);
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed +
           bigEndian(static_cast<std::uint32_t>(
               crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

/// The grey of the pattern, or its colour, at each bit depth: 16 bits repeat the byte, a palette has 256 greys.
std::string pngOf(int width, int height, const PngForm& form = {}) {
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp writer, png_bytep data, std::size_t size) {
            static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<const char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), form.depth,
                 form.colorType, form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> opacity(256, form.alpha);
    if (form.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int grey = 0; grey < 256; ++grey) {
            palette.push_back({static_cast<png_byte>(grey), static_cast<png_byte>(grey), static_cast<png_byte>(grey)});
        }
        png_set_PLTE(png, info, palette.data(), 256);
        png_set_tRNS(png, info, opacity.data(), 256, nullptr);
    }
    png_write_info(png, info);
    file += form.chunks;
    const int channels = png_get_channels(png, info);
    const int bytes = form.depth / 8;
    const bool grey = (form.colorType & PNG_COLOR_MASK_COLOR) == 0 || form.colorType == PNG_COLOR_TYPE_PALETTE;
    std::vector<png_byte> row(static_cast<std::size_t>(width * channels * bytes));
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t color = patternAt(x, y);
                const std::uint8_t rgba[] = {static_cast<std::uint8_t>(color >> 16),
                                             static_cast<std::uint8_t>(color >> 8), static_cast<std::uint8_t>(color),
                                             form.alpha};
                for (int channel = 0; channel < channels; ++channel) {
                    const std::uint8_t value = grey && channel == 1 ? form.alpha : rgba[grey ? 1 : channel];
                    std::fill_n(row.begin() + (x * channels + channel) * bytes, bytes, value);
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

/// What the pattern looks like in a picture of that form, premultiplied.
Pixels expected(int width, int height, const PngForm& form) {
    Pixels pixels(width, height);
    const bool grey = (form.colorType & PNG_COLOR_MASK_COLOR) == 0 || form.colorType == PNG_COLOR_TYPE_PALETTE;
    const bool alpha = (form.colorType & PNG_COLOR_MASK_ALPHA) != 0 || form.colorType == PNG_COLOR_TYPE_PALETTE;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t color = patternAt(x, y);
            const std::uint32_t green = color >> 8 & 0xFF;
            pixels.fill({x, y, x + 1, y + 1}, std::uint32_t{alpha ? form.alpha : 0xFFU} << 24 |
                                                  (grey ? green << 16 | green << 8 | green : color));
        }
    }
    return pixels;
}

/// The largest difference of a channel between two pictures of one size.
int farthest(const Pixels& one, const Pixels& other) {
    int most = 0;
    for (std::size_t at = 0; at < one.data().size(); ++at) {
        for (const int shift : {0, 8, 16, 24}) {
            most = std::max(most, std::abs(static_cast<int>(one.data()[at] >> shift & 0xFF) -
                                           static_cast<int>(other.data()[at] >> shift & 0xFF)));
        }
    }
    return most;
}

std::string errorOf(const std::string& file) {
    try {
        std::ignore = Pixels::decode(asBytes(file));
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

/// Each scan of a JPEG, from its marker to the end of its coded data.
std::vector<std::string> scansOf(const std::string& jpeg) {
    const auto byteAt = [&](std::size_t at) { return static_cast<std::uint8_t>(jpeg[at]); };
    std::vector<std::string> scans;
    for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2)) {
        std::size_t end = at + 2 + (std::size_t{byteAt(at + 2)} << 8U | byteAt(at + 3));
        // The coded data runs to the next marker that is neither a stuffed byte nor a restart.
        while (!(byteAt(end) == 0xFF && byteAt(end + 1) != 0 && (byteAt(end + 1) & 0xF8U) != 0xD0)) {
            ++end;
        }
        scans.push_back(jpeg.substr(at, end - at));
    }
    return scans;
}

TEST(Pictures, ShowWholeWhatTheirFormatHoldsAndRefuseWhatTheirLibraryCallsDamaged) {
    constexpr int SIDE = 48;
    const std::string jpeg = jpegOf(SIDE, SIDE);
    const Pixels reference = Pixels::decode(asBytes(jpeg));
    ASSERT_LE(farthest(reference, expected(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_RGB})), 4);
    const std::string progressive = jpegOf(SIDE, SIDE, {.progressive = true});
    const auto scans = scansOf(progressive);
    ASSERT_EQ(scans.size(), 10);
    const std::string spectral = jpegOf(SIDE, SIDE, {.spectralOnly = true});
    const auto spectralScans = scansOf(spectral);
    const auto afterScan = [](const std::string& file, const std::string& scan) {
        return file.find(scan) + scan.size();
    };
    std::string repeated = spectral;
    for (int copy = 0; copy < 3000; ++copy) {
        repeated.insert(afterScan(repeated, spectralScans.back()), spectralScans.back());
    }
    std::string markers;
    for (int marker = 0; marker < 100000; ++marker) {
        markers.append("\xFF\xE1\x00\x02", 4);
    }
    markers = jpeg.substr(0, 2) + markers + jpeg.substr(2);
    std::string betweenScans = progressive;
    for (const auto& scan : scans) {
        betweenScans.insert(betweenScans.find(scan), std::string("\xFF\xFE\x00\x05"
                                                                 "a b\xFF\xE1\x00\x02",
                                                                 11));
    }
    std::string cutInSecondScan = progressive.substr(0, progressive.find(scans[1]) + scans[1].size() / 2) + "\xFF\xD9";
    std::string tall = jpeg;
    tall.replace(tall.find("\xFF\xC0") + 5, 2, std::string("\x00\x38", 2)); // 56 rows of its 48
    // A stuffed 0xFF is the start of a code of ones, which no table holds.
    std::string badHuffman = jpeg;
    std::string ones;
    for (int stuffed = 0; stuffed < 10; ++stuffed) {
        ones.append("\xFF\0", 2);
    }
    badHuffman.replace(afterScan(jpeg, scansOf(jpeg)[0]) - 40, ones.size(), ones);

    // A zTXt that would inflate to 64 MiB, and thousands of little chunks.
    const std::string zeros(64 * limits::MiB, '\0');
    std::string deflated(compressBound(zeros.size()), '\0');
    auto deflatedSize = static_cast<uLongf>(deflated.size());
    compress(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize, reinterpret_cast<const Bytef*>(zeros.data()),
             zeros.size());
    deflated.resize(deflatedSize);
    std::string littleChunks;
    for (int chunk = 0; chunk < 20000; ++chunk) {
        littleChunks += pngChunk(chunk % 2 == 0 ? "tEXt" : "prVt", std::string("a\0b", 3));
    }
    const std::string png = pngOf(SIDE, SIDE);
    const std::size_t idat = png.find("IDAT");
    const std::size_t idatSize =
        static_cast<std::uint8_t>(png[idat - 2]) << 8U | static_cast<std::uint8_t>(png[idat - 1]);
    std::string checksummed = png.substr(idat + 4, idatSize);
    checksummed.back() ^= 1;
    std::string badChecksum = png;
    badChecksum.replace(idat - 4, idatSize + 12, pngChunk("IDAT", checksummed));
    std::string badCrc = png;
    badCrc[idat + 4 + idatSize] ^= 1;

    struct Case {
        std::string name;
        std::string file;
        /// The pixels that it shows, or the reason for which it is refused.
        std::variant<Pixels, std::string> shows;
        /// How far its channels may lie from those pixels: they are a JPEG's, decoded through other colours.
        int tolerance = 0;
    };
    const Pixels grey = expected(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_GRAY});
    const std::vector<Case> cases = {
        {"baseline JPEG, one scan for each colour", jpegOf(SIDE, SIDE, {.scanForEachColor = true}), reference},
        {"progressive JPEG", progressive, reference},
        {"arithmetic-coded JPEG", jpegOf(SIDE, SIDE, {.arithmetic = true}), reference},
        {"progressive arithmetic-coded JPEG", jpegOf(SIDE, SIDE, {.progressive = true, .arithmetic = true}), reference},
        {"JPEG restarted after every row", jpegOf(SIDE, SIDE, {.restartInterval = SIDE / 8}), reference},
        {"JPEG with the largest restart interval", jpegOf(SIDE, SIDE, {.restartInterval = 65535}), reference},
        {"JPEG with data after its end", jpeg + "trailing bytes", reference},
        {"JPEG with 100000 empty markers", markers, reference},
        {"JPEG with markers between its scans", betweenScans, reference},
        {"greyscale JPEG", jpegOf(SIDE, SIDE, {.colors = JCS_GRAYSCALE}), grey, 2},
        {"progressive greyscale JPEG", jpegOf(SIDE, SIDE, {.colors = JCS_GRAYSCALE, .progressive = true}), grey, 2},
        {"CMYK JPEG", jpegOf(SIDE, SIDE, {.colors = JCS_CMYK}), expected(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_RGB}),
         4},
        {"RGBA PNG", pngOf(SIDE, SIDE, {.alpha = 0x80}), expected(SIDE, SIDE, {.alpha = 0x80})},
        {"16-bit RGB PNG", pngOf(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_RGB, .depth = 16}),
         expected(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_RGB})},
        {"interlaced PNG", pngOf(SIDE, SIDE, {.interlaced = true, .alpha = 0x40}),
         expected(SIDE, SIDE, {.alpha = 0x40})},
        {"interlaced PNG of one pixel", pngOf(1, 1, {.interlaced = true}), expected(1, 1, {})},
        {"palette PNG with transparency", pngOf(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_PALETTE, .alpha = 0x80}),
         expected(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_PALETTE, .alpha = 0x80})},
        {"16-bit grey and alpha PNG", pngOf(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_GA, .depth = 16, .alpha = 0xC0}),
         expected(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_GA, .alpha = 0xC0})},
        {"PNG with a zTXt of 64 MiB",
         pngOf(SIDE, SIDE, {.chunks = pngChunk("zTXt", std::string("a\0\0", 3) + deflated)}), expected(SIDE, SIDE, {})},
        {"PNG with 20000 little chunks", pngOf(SIDE, SIDE, {.chunks = littleChunks}), expected(SIDE, SIDE, {})},
        {"PNG with data after its end", png + "trailing bytes", expected(SIDE, SIDE, {})},

        {"JPEG with one scan repeated 3000 times", repeated, fmt::format("more than {} scans", limits::PICTURE_SCANS)},
        {"JPEG cut inside its second scan", cutInSecondScan,
         "The picture is damaged: Corrupt JPEG data: premature end of data segment"},
        {"JPEG that claims more rows than it has", tall,
         "The picture is damaged: Corrupt JPEG data: premature end of data segment"},
        {"JPEG with a bad code", badHuffman, "The picture is damaged: Corrupt JPEG data"},
        {"JPEG cut short", jpeg.substr(0, jpeg.size() - 20), "The picture is damaged: Premature end of JPEG file"},
        {"JPEG of its header alone", jpeg.substr(0, jpeg.find("\xFF\xDA")), "The picture is damaged: Premature end"},
        {"PNG with a wrong checksum of its rows", badChecksum, "The picture is damaged: IDAT: incorrect data check"},
        {"PNG with a wrong CRC", badCrc, "The picture is damaged: IDAT: CRC error"},
        {"PNG cut short", png.substr(0, png.size() - 20), "The picture is damaged: Premature end of PNG file"},
        {"PNG with fewer rows than it claims", test::pngOf(SIDE, SIDE, SIDE - 1),
         "The picture is damaged: Not enough image data"},
        {"PNG without its rows", png.substr(0, png.find("IDAT") - 4) + pngChunk("IEND", ""),
         "The picture is damaged: IEND: out of place"},
        {"empty file", "", "neither a PNG nor a JPEG"},
    };
    for (const auto& [name, file, shows, tolerance] : cases) {
        if (const auto* pixels = std::get_if<Pixels>(&shows)) {
            try {
                const Pixels decoded = Pixels::decode(asBytes(file));
                ASSERT_EQ(decoded.width(), pixels->width()) << name;
                ASSERT_EQ(decoded.height(), pixels->height()) << name;
                EXPECT_LE(farthest(decoded, *pixels), tolerance) << name;
            } catch (const Error& error) {
                ADD_FAILURE() << name << ": " << error.what();
            }
        } else {
            EXPECT_THAT(errorOf(file), HasSubstr(std::get<std::string>(shows))) << name;
        }
    }
}

} // namespace
} // namespace zorbel::platform
