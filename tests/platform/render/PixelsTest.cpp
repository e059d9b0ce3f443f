/*
 * Builds PNG and JPEG files in memory, mostly from one computed pattern, and checks that
 * `Pixels::decode` either yields the expected pixels or throws an `Error` with the expected
 * message. The PNG writer and the model of the expected picture take the same form, so a lossless
 * file can be compared exactly, while JPEGs get a small tolerance or a decoded reference. Other
 * helpers cut a finished file into scans or chunks, so that a test can splice, truncate or corrupt
 * one place and leave the rest valid. The tests are tables of named cases run in a loop, and each
 * reports its case by name.
 */
#include "platform/render/Pixels.h"

#include "platform/core/Errors.h"
#include "platform/core/Limits.h"
#include "support/Samples.h"

#include <cstdio>
#include <fmt/core.h>
#include <functional>
#include <gmock/gmock.h>
#include <png.h>
#include <variant>
#include <zlib.h>

namespace zorbel::platform {
namespace {

using test::JpegForm;
using test::jpegOf;
using test::patternAt;
using test::pngChunk;
using testing::HasSubstr;

/// How a PNG of the pattern is written.
struct PngForm {
    // This decides the channels of a row and whether the pattern is written in colour. The
    // defaults describe an opaque 8-bit RGBA picture, so a test names just the fields that it
    // varies.
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int depth = 8;
    bool interlaced = false;
    /// The alpha of a pixel, or of a colour of the palette.
    std::uint8_t alpha = 0xFF;
    /// Chunks put before the rows.
    std::string chunks;
};

/// The grey of the pattern, or its colour, at each bit depth: 16 bits repeat the byte, a palette has 256 greys.
std::string pngOf(int width, int height, const PngForm& form = {}) {
    // libpng appends to this string through the callback below, so text added to it between two
    // libpng calls lands between the chunks that they write.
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
    // The palette has at most 256 entries even if the depth is 16, and at least 2, which keeps the
    // divisor below from being zero.
    const int colors = 1 << std::min(form.depth, 8);
    std::vector<png_byte> opacity(static_cast<std::size_t>(colors), form.alpha);
    if (form.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int grey = 0; grey < colors; ++grey) {
            // The indices are spread evenly over 0 to 255: at 4 bits there are 16 colours and
            // index 1 becomes 255 / 15 = 17, while at 8 bits each index is its own grey.
            const auto level = static_cast<png_byte>(grey * 255 / (colors - 1));
            palette.push_back({level, level, level});
        }
        png_set_PLTE(png, info, palette.data(), colors);
        // An opaque palette gets no tRNS, so a test that wants to damage or duplicate that chunk
        // has to ask for another alpha.
        if (form.alpha != 0xFF) {
            png_set_tRNS(png, info, opacity.data(), colors, nullptr);
        }
    }
    // This writes the signature, IHDR and, for a palette, PLTE and tRNS. It has to come before the
    // extra chunks are appended, or they would stand ahead of the signature.
    png_write_info(png, info);
    // Fewer bits than a byte: the low bits of each byte are the pixel's.
    if (form.depth < 8) {
        png_set_packing(png);
    }
    // No row has been written yet, so these chunks end up between the header chunks and the first
    // IDAT.
    file += form.chunks;
    const int channels = png_get_channels(png, info);
    // Samples of 1, 2 and 4 bits still take a whole byte of the row here, because libpng packs
    // them itself; 16-bit samples take two.
    const int bytes = std::max(form.depth / 8, 1);
    // The palette type carries the colour bit, so it has to be named apart; its indices are taken
    // from the green byte, just as the samples of a grey picture are.
    const bool grey = (form.colorType & PNG_COLOR_MASK_COLOR) == 0 || form.colorType == PNG_COLOR_TYPE_PALETTE;
    std::vector<png_byte> row(static_cast<std::size_t>(width * channels * bytes));
    // This is 7 for Adam7 and 1 otherwise. Whole rows are handed over in each pass, and libpng
    // picks out the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t color = patternAt(x, y);
                const std::uint8_t rgba[] = {static_cast<std::uint8_t>(color >> 16),
                                             static_cast<std::uint8_t>(color >> 8), static_cast<std::uint8_t>(color),
                                             form.alpha};
                for (int channel = 0; channel < channels; ++channel) {
                    // A grey picture has its alpha in channel 1 and the pattern's green in channel
                    // 0. A colour picture takes the channels in order, so RGB stops before the
                    // alpha.
                    const std::uint8_t value = grey && channel == 1 ? form.alpha : rgba[grey ? 1 : channel];
                    // Both bytes of a 16-bit sample get the same value, 0xAB becoming 0xABAB, so
                    // reducing it to 8 bits gives 0xAB again whether it is cut or rounded.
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
    // The depth is not taken into account, so this matches forms of 8 or 16 bits. At 4 bits a
    // palette index would keep just the low four bits of the green, and the picture would differ.
    Pixels pixels(width, height);
    const bool grey = (form.colorType & PNG_COLOR_MASK_COLOR) == 0 || form.colorType == PNG_COLOR_TYPE_PALETTE;
    // A palette counts as having alpha because its tRNS can carry one; with the default of 0xFF
    // the result is opaque all the same.
    const bool alpha = (form.colorType & PNG_COLOR_MASK_ALPHA) != 0 || form.colorType == PNG_COLOR_TYPE_PALETTE;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t color = patternAt(x, y);
            const std::uint32_t green = color >> 8 & 0xFF;
            // Each pixel is filled as a rectangle of 1 by 1, with the alpha in the top byte and
            // the colour not yet multiplied by it. A colour is ORed in whole, so its own top byte
            // must be clear for an alpha such as 0x80 to survive.
            pixels.fill({x, y, x + 1, y + 1}, std::uint32_t{alpha ? form.alpha : 0xFFU} << 24 |
                                                  (grey ? green << 16 | green << 8 | green : color));
        }
    }
    return pixels;
}

/// The largest difference of a channel between two pictures of one size.
int farthest(const Pixels& one, const Pixels& other) {
    // The size of the first picture bounds the loop and the second is read at the same places, so
    // it must have at least as many pixels.
    int most = 0;
    for (std::size_t at = 0; at < one.data().size(); ++at) {
        for (const int shift : {0, 8, 16, 24}) {
            // Each channel is cut out and made signed before the subtraction, which would
            // otherwise wrap around. For 0xFF102030 and 0xFF112033 the differences are 3, 0, 1 and
            // 0, so the result is 3.
            most = std::max(most, std::abs(static_cast<int>(one.data()[at] >> shift & 0xFF) -
                                           static_cast<int>(other.data()[at] >> shift & 0xFF)));
        }
    }
    return most;
}

// The message with which decoding refuses the file, or an empty string if it decodes. An exception
// that is not an `Error` passes through and fails the test that called this.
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
    // 0xFF 0xDA starts a scan. An 0xFF in coded data is followed by a stuffed zero, so the pair
    // does not turn up inside a scan by chance.
    for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2)) {
        // The length is big-endian and counts its own two bytes but not the marker. A scan header
        // of length 12 therefore ends, and the coded data starts, 14 bytes after the marker.
        std::size_t end = at + 2 + (std::size_t{byteAt(at + 2)} << 8U | byteAt(at + 3));
        // The coded data runs to the next marker that is neither a stuffed byte nor a restart.
        while (!(byteAt(end) == 0xFF && byteAt(end + 1) != 0 && (byteAt(end + 1) & 0xF8U) != 0xD0)) {
            // The search has no bound of its own: the file must have a marker after each scan, if
            // only the one that ends the picture.
            ++end;
        }
        scans.push_back(jpeg.substr(at, end - at));
    }
    return scans;
}

// The first part derives damaged and unusual files from a few good ones, and the table then pairs
// each with its pixels or its error. The good originals are kept unchanged, since several cases
// are cut from the same one.
TEST(Pictures, ShowWholeWhatTheirFormatHoldsAndRefuseWhatTheirLibraryCallsDamaged) {
    constexpr int SIDE = 48;
    const std::string jpeg = jpegOf(SIDE, SIDE);
    // JPEG is lossy, so one plain file is first held to within 4 of the pattern. The files that
    // merely arrange the same picture differently are then compared with its decoded pixels, with
    // no tolerance.
    const Pixels reference = Pixels::decode(asBytes(jpeg));
    ASSERT_LE(farthest(reference, expected(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_RGB})), 4);
    const std::string progressive = jpegOf(SIDE, SIDE, {.progressive = true});
    const auto scans = scansOf(progressive);
    // Later lines index the second scan and put markers before each one, so a different split has
    // to stop the test here.
    ASSERT_EQ(scans.size(), 10);
    const std::string spectral = jpegOf(SIDE, SIDE, {.spectralOnly = true});
    const auto spectralScans = scansOf(spectral);
    // The offset just past a scan. The scan must occur in the file, since a failed search would
    // wrap around to a meaningless offset.
    const auto afterScan = [](const std::string& file, const std::string& scan) {
        return file.find(scan) + scan.size();
    };
    std::string repeated = spectral;
    // The search finds the first copy each time, so the new ones pile up right behind it and the
    // rest of the file stays whole. The count has to exceed `limits::PICTURE_SCANS`, from which
    // the expected message is made.
    for (int copy = 0; copy < 3000; ++copy) {
        repeated.insert(afterScan(repeated, spectralScans.back()), spectralScans.back());
    }
    std::string markers;
    for (int marker = 0; marker < 100000; ++marker) {
        // An APP1 segment of length 2 holds nothing but its length, so 100000 of them add 400000
        // bytes. The size is passed because the literal contains a zero byte.
        markers.append("\xFF\xE1\x00\x02", 4);
    }
    // The first two bytes are the marker that starts the image, which has to stay in front.
    markers = jpeg.substr(0, 2) + markers + jpeg.substr(2);
    std::string betweenScans = progressive;
    for (const auto& scan : scans) {
        // A comment of length 5, which is its length and three characters, and an empty APP1 make
        // 7 + 4 = 11 bytes. The literal is split because `a` is a hexadecimal digit and would
        // otherwise be read as part of `\x05`.
        betweenScans.insert(betweenScans.find(scan), std::string("\xFF\xFE\x00\x05"
                                                                 "a b\xFF\xE1\x00\x02",
                                                                 11));
    }
    // Half of the second scan is dropped together with all that follows, and an end marker is put
    // back, so the file is complete in form but short of coded data.
    std::string cutInSecondScan = progressive.substr(0, progressive.find(scans[1]) + scans[1].size() / 2) + "\xFF\xD9";
    std::string tall = jpeg;
    // The height stands 5 bytes into the frame header, after the marker (2), the length (2) and
    // the precision (1).
    tall.replace(tall.find("\xFF\xC0") + 5, 2, std::string("\x00\x38", 2)); // 56 rows of its 48
    // A stuffed 0xFF is the start of a code of ones, which no table holds.
    std::string badHuffman = jpeg;
    std::string ones;
    // Each stuffed byte adds eight ones, 80 in all. A JPEG code has at most 16 bits, so the run is
    // long enough wherever in a code it begins.
    for (int stuffed = 0; stuffed < 10; ++stuffed) {
        ones.append("\xFF\0", 2);
    }
    // The 20 bytes overwrite coded data from 40 to 20 bytes before the end of the scan. The length
    // of the file and its later markers stay as they were.
    badHuffman.replace(afterScan(jpeg, scansOf(jpeg)[0]) - 40, ones.size(), ones);

    // A zTXt that would inflate to 64 MiB, and thousands of little chunks.
    const std::string zeros(64 * limits::MiB, '\0');
    std::string deflated(compressBound(zeros.size()), '\0');
    // `compress` takes the room in the buffer through this variable and leaves the real length in
    // it, to which the string is then cut. Zeros shrink about a thousandfold, so the 64 MiB fit a
    // chunk of some 64 KiB.
    auto deflatedSize = static_cast<uLongf>(deflated.size());
    compress(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize, reinterpret_cast<const Bytef*>(zeros.data()),
             zeros.size());
    deflated.resize(deflatedSize);
    std::string littleChunks;
    for (int chunk = 0; chunk < 20000; ++chunk) {
        // tEXt is a known chunk with a keyword, a zero and a text; prVt is unknown, and its small
        // first letter marks it as one that a reader may skip. Each takes 3 + 12 = 15 bytes.
        littleChunks += pngChunk(chunk % 2 == 0 ? "tEXt" : "prVt", std::string("a\0b", 3));
    }
    const std::string png = pngOf(SIDE, SIDE);
    const std::size_t idat = png.find("IDAT");
    // Just the low two bytes of the chunk's four-byte length are read. That is enough here, as the
    // rows take 48 * (1 + 48 * 4) = 9264 bytes even before they are deflated.
    const std::size_t idatSize =
        static_cast<std::uint8_t>(png[idat - 2]) << 8U | static_cast<std::uint8_t>(png[idat - 1]);
    std::string checksummed = png.substr(idat + 4, idatSize);
    // The zlib stream ends with the checksum of its inflated data, so one flipped bit here spoils
    // that checksum and leaves the rows intact.
    checksummed.back() ^= 1;
    std::string badChecksum = png;
    // The chunk is replaced from its length field on, with 12 bytes around its data. `pngChunk`
    // builds it anew, so the error expected is that of the zlib stream and not of the chunk's CRC.
    badChecksum.replace(idat - 4, idatSize + 12, pngChunk("IDAT", checksummed));
    std::string badCrc = png;
    // This is the first byte of the CRC that follows the data; the data itself is unchanged.
    badCrc[idat + 4 + idatSize] ^= 1;

    // The alternative held in `shows` decides the check: pixels must match within the tolerance,
    // and a string must occur in the error.
    struct Case {
        std::string name;
        std::string file;
        /// The pixels that it shows, or the reason for which it is refused.
        std::variant<Pixels, std::string> shows;
        /// How far its channels may lie from those pixels: they are a JPEG's, decoded through other colours.
        int tolerance = 0;
    };
    const Pixels grey = expected(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_GRAY});
    // The entries above the blank line must decode and those below it must be refused. Most give
    // no tolerance and so have to match exactly, PNG being lossless and the JPEG variants being
    // compared with the decoded reference.
    const std::vector<Case> cases = {
        {"baseline JPEG, one scan for each colour", jpegOf(SIDE, SIDE, {.scanForEachColor = true}), reference},
        {"progressive JPEG", progressive, reference},
        {"JPEG restarted after every row", jpegOf(SIDE, SIDE, {.restartInterval = SIDE / 8}), reference},
        {"JPEG with the largest restart interval", jpegOf(SIDE, SIDE, {.restartInterval = 65535}), reference},
        {"JPEG with data after its end", jpeg + "trailing bytes", reference},
        {"JPEG with 100000 empty markers", markers, reference},
        {"JPEG with segments of lengths 0 and 1",
         jpeg.substr(0, 2) + std::string("\xFF\xE1\x00\x00\xFF\xFE\x00\x01\xFF\xEE\x00\x00", 12) + jpeg.substr(2),
         reference},
        {"JPEG with markers between its scans", betweenScans, reference},
        {"greyscale JPEG", jpegOf(SIDE, SIDE, {.colors = JpegForm::Colors::Grey}), grey, 2},
        {"progressive greyscale JPEG", jpegOf(SIDE, SIDE, {.colors = JpegForm::Colors::Grey, .progressive = true}),
         grey, 2},
        {"CMYK JPEG", jpegOf(SIDE, SIDE, {.colors = JpegForm::Colors::Cmyk}),
         expected(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_RGB}), 4},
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
            // Catching the error here reports the case by name and lets the remaining ones run.
            try {
                const Pixels decoded = Pixels::decode(asBytes(file));
                // The sizes are asserted first because `farthest` relies on them being equal.
                ASSERT_EQ(decoded.width(), pixels->width()) << name;
                ASSERT_EQ(decoded.height(), pixels->height()) << name;
                EXPECT_LE(farthest(decoded, *pixels), tolerance) << name;
            } catch (const Error& error) {
                ADD_FAILURE() << name << ": " << error.what();
            }
        } else {
            // A part of the message is enough, since the library may add details of its own after
            // the words given.
            EXPECT_THAT(errorOf(file), HasSubstr(std::get<std::string>(shows))) << name;
        }
    }
}

/// A PNG's chunks, each whole: its length, its type, its data and its checksum.
std::vector<std::string> chunksOf(const std::string& png) {
    std::vector<std::string> chunks;
    // The signature takes 8 bytes. An IHDR of 13 bytes is then 13 + 12 = 25 bytes long, so the
    // next chunk starts at 33. The file must consist of whole chunks, as the lengths are not
    // checked against its end.
    for (std::size_t at = 8; at < png.size();) {
        // The bytes are widened before they are shifted, since a `std::uint8_t` would become an
        // `int` and a high first byte would reach its sign bit.
        const auto length = std::size_t{static_cast<std::uint8_t>(png[at])} << 24U |
                            std::size_t{static_cast<std::uint8_t>(png[at + 1])} << 16U |
                            std::size_t{static_cast<std::uint8_t>(png[at + 2])} << 8U |
                            static_cast<std::uint8_t>(png[at + 3]);
        chunks.push_back(png.substr(at, length + 12));
        at += length + 12;
    }
    return chunks;
}

/// How the data of a PNG's rows is written again.
struct RowData {
    /// What is done to it, inflated.
    std::function<void(std::string&)> change = [](std::string&) {};
    /// The most bytes of each IDAT chunk.
    std::size_t chunkBytes = std::size_t{1} << 30U;
    /// Whether the stream ends, or stops after a flush with neither its last block nor its checksum.
    bool ends = true;
    // Flips a bit in the last byte of the deflated stream, which belongs to its checksum only if
    // the stream ends.
    bool badChecksum = false;
};

/// The PNG with the data of its rows inflated, changed as the form says, and deflated again.
std::string withRowData(const std::string& png, const RowData& form) {
    // All chunks but IDAT and IEND are collected here and written ahead of the new row data, so
    // one that stood after the rows would move before them.
    std::string head;
    std::string deflated;
    for (const auto& chunk : chunksOf(png)) {
        if (chunk.substr(4, 4) == "IDAT") {
            // The data lies between the 8 bytes of length and type and the 4 of the CRC. The parts
            // are joined because the IDAT chunks of a PNG form one stream.
            deflated += chunk.substr(8, chunk.size() - 12);
        } else if (chunk.substr(4, 4) != "IEND") {
            head += chunk;
        }
    }
    // The inflated rows must fit this 1 MiB, or `uncompress` fails the expectation below. The
    // change is applied afterwards and may make the data larger.
    std::string data(1 << 20, '\0');
    auto size = static_cast<uLongf>(data.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(deflated.data()),
                         static_cast<uLong>(deflated.size())),
              Z_OK);
    data.resize(size);
    form.change(data);

    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    // `deflateBound` reckons with a stream finished in one call; the 64 bytes leave room for what
    // a flush adds instead.
    std::string again(deflateBound(&stream, static_cast<uLong>(data.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(again.data());
    stream.avail_out = static_cast<uInt>(again.size());
    // One call takes all the input, because the output has room for it. A full flush writes the
    // data out up to a whole byte but leaves the stream open, without a final block or a checksum.
    deflate(&stream, form.ends ? Z_FINISH : Z_FULL_FLUSH);
    again.resize(stream.total_out);
    deflateEnd(&stream);
    if (form.badChecksum) {
        again.back() ^= 1;
    }
    std::string file = png.substr(0, 8) + head;
    // The default chunk size puts the whole stream in one IDAT. With 16 bytes, the roughly 16 KiB
    // to which 16 MiB of zeros deflate become about a thousand chunks; the last may be shorter.
    for (std::size_t at = 0; at < again.size(); at += form.chunkBytes) {
        file += pngChunk("IDAT", again.substr(at, form.chunkBytes));
    }
    return file + pngChunk("IEND", "");
}

// The rows of the plain picture inflate to 16 * (1 + 16 * 4) = 1040 bytes. One byte more or one
// less has to be refused, and so does a stream that holds them all but does not end.
TEST(Pictures, InflateNoMoreOfAPngThanItsRowsTake) {
    constexpr int SIDE = 16;
    // Returns a change for `RowData` that appends zeros. Where such a case also has a wrong
    // checksum, the expected message is about the surplus, which shows that decoding stopped
    // before the end of the stream.
    const auto zeros = [](std::size_t count) { return [count](std::string& data) { data.append(count, '\0'); }; };
    const auto lastByteOff = [](std::string& data) { data.pop_back(); };
    const std::string png = pngOf(SIDE, SIDE);
    const std::string interlaced = pngOf(SIDE, SIDE, {.interlaced = true});
    struct Case {
        std::string name;
        std::string file;
        std::string reason;
    };
    // The damage that lies beyond the rows is never reached.
    const std::vector<Case> cases = {
        {"16 MiB of zeros after the rows, then a wrong checksum",
         withRowData(png, {.change = zeros(16 * limits::MiB), .badChecksum = true}),
         "damaged: IDAT: Too much image data"},
        {"the same, interlaced", withRowData(interlaced, {.change = zeros(16 * limits::MiB), .badChecksum = true}),
         "damaged: IDAT: Too much image data"},
        {"the same in 1000 chunks",
         withRowData(png, {.change = zeros(16 * limits::MiB), .chunkBytes = 16, .badChecksum = true}),
         "damaged: IDAT: Too much image data"},
        {"16 MiB of zeros after the rows in a stream that never ends",
         withRowData(png, {.change = zeros(16 * limits::MiB), .ends = false}), "damaged: IDAT: Too much image data"},
        {"one byte more than the rows", withRowData(png, {.change = zeros(1)}), "damaged: IDAT: Too much image data"},
        {"one byte fewer", withRowData(png, {.change = lastByteOff}), "damaged: Not enough image data"},
        {"a stream that stops at the end of the rows", withRowData(png, {.ends = false}),
         "damaged: Not enough image data"},
    };
    for (const auto& [name, file, reason] : cases) {
        EXPECT_THAT(errorOf(file), HasSubstr(reason)) << name;
    }

    // The rows of every form take what they take exactly, pass by pass when interlaced, and show alike either way.
    const std::vector<std::tuple<int, int, PngForm>> forms = {
        {13, 7, {.colorType = PNG_COLOR_TYPE_GRAY, .depth = 1}},
        {5, 3, {.colorType = PNG_COLOR_TYPE_GRAY, .depth = 2}},
        {13, 7, {.colorType = PNG_COLOR_TYPE_PALETTE, .depth = 4, .alpha = 0x80}},
        {1, 1, {.colorType = PNG_COLOR_TYPE_PALETTE, .depth = 1}},
        {9, 11, {.depth = 16}},
        {3, 17, {.colorType = PNG_COLOR_TYPE_GA}},
        {2, 9, {.colorType = PNG_COLOR_TYPE_RGB}},
    };
    // The form is copied because its interlacing is switched on below, after the plain file has
    // been written from it.
    for (auto [width, height, form] : forms) {
        const std::string plain = pngOf(width, height, form);
        form.interlaced = true;
        try {
            EXPECT_EQ(farthest(Pixels::decode(asBytes(pngOf(width, height, form))), Pixels::decode(asBytes(plain))), 0)
                << width << " x " << height;
        } catch (const Error& error) {
            ADD_FAILURE() << width << " x " << height << ": " << error.what();
        }
    }
}

// Whether a file is whole, cut or a bare header, it must be refused with the same message, so the
// refusal cannot depend on the coded data.
TEST(Pictures, RefuseArithmeticCodingFromTheHeader) {
    constexpr int SIDE = 48;
    const std::string arithmetic = jpegOf(SIDE, SIDE, {.arithmetic = true});
    const auto withMarker = [&](std::string file, char marker) {
        // Just the code of the frame header's marker changes, and the rest of the file is left as
        // it was. The marker alone has to cause the refusal.
        file[file.find("\xFF\xC9") + 1] = marker;
        return file;
    };
    const std::string huffman = jpegOf(SIDE, SIDE);
    // Tables that condition arithmetic coding, in a JPEG that is not coded so.
    const std::string conditioned =
        huffman.substr(0, 2) + std::string("\xFF\xCC\x00\x04\x00\x10", 6) + huffman.substr(2);
    // Everything before the first scan, so that there is no coded data for the decoder to reach.
    const std::string header = arithmetic.substr(0, arithmetic.find("\xFF\xDA"));
    // Not const, as the loop below adds each of the 8 segments to both a whole and a cut file,
    // which makes 16 more cases.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"arithmetic-coded JPEG", arithmetic},
        {"progressive arithmetic-coded JPEG", jpegOf(SIDE, SIDE, {.progressive = true, .arithmetic = true})},
        {"arithmetic-coded JPEG cut at half, with its end put after it",
         arithmetic.substr(0, arithmetic.size() / 2) + "\xFF\xD9"},
        {"arithmetic-coded JPEG of its header alone", header},
        {"lossless arithmetic-coded JPEG", withMarker(arithmetic, '\xCB')},
        {"differential arithmetic-coded JPEG", withMarker(arithmetic, '\xCD')},
        {"JPEG with conditioning tables", conditioned},
    };
    // Segments put before the others, which libjpeg steps over as it reads them: a length below 2 as if it were 2.
    const std::pair<std::string_view, std::string_view> segments[] = {
        {"nothing", ""},
        {"an APP1 of length 0", {"\xFF\xE1\x00\x00", 4}},
        {"a COM of length 1", {"\xFF\xFE\x00\x01", 4}},
        {"an APP0 of length 1", {"\xFF\xE0\x00\x01", 4}},
        {"an APP14 of length 0", {"\xFF\xEE\x00\x00", 4}},
        {"a DNL of length 0", {"\xFF\xDC\x00\x00", 4}},
        {"fill bytes before a COM", {"\xFF\xFF\xFF\xFE\x00\x02", 6}},
        {"a restart and a TEM", {"\xFF\xD0\xFF\x01", 4}},
    };
    const std::size_t scan = arithmetic.find("\xFF\xDA");
    // Ten bytes of the scan's data, which libjpeg would make the rest up after.
    const std::string cut =
        arithmetic.substr(0, scan + 2 + static_cast<std::uint8_t>(arithmetic[scan + 3]) + 10) + "\xFF\xD9";
    for (const auto& [what, segment] : segments) {
        for (const auto& [form, file] : {std::pair{"whole", arithmetic}, std::pair{"with its scan cut", cut}}) {
            // The segment goes between the start marker and the rest, so the frame header is found
            // only by a reader that steps over the segment correctly.
            cases.emplace_back(fmt::format("arithmetic-coded JPEG {} with {}", form, what),
                               file.substr(0, 2).append(segment).append(file.substr(2)));
        }
    }
    for (const auto& [name, file] : cases) {
        // The whole message is compared, so an error of the library about the cut data or the odd
        // lengths would fail the case.
        EXPECT_EQ(errorOf(file), "The picture uses arithmetic coding, which is not supported") << name;
    }
}

TEST(Pictures, RefuseADamagedChunkThatMakesThePixelsAndPassOverTheOthers) {
    constexpr int SIDE = 16;
    // Flips a bit in the first CRC byte of the first chunk of that type. The data stays as it was,
    // and the length is read from its low two bytes, which suffices for chunks below 64 KiB.
    const auto damaged = [](const std::string& png, std::string_view type) {
        std::string file = png;
        const std::size_t at = file.find(type);
        const std::size_t length =
            static_cast<std::uint8_t>(file[at - 2]) << 8U | static_cast<std::uint8_t>(file[at - 1]);
        file[at + 4 + length] ^= 1;
        return file;
    };
    // The 4 bytes in front of the type are the chunk's length, so the insertion point lies before
    // them.
    const auto before = [](const std::string& png, const std::string& chunks) {
        std::string file = png;
        return file.insert(file.find("IDAT") - 4, chunks);
    };
    const std::string palette = pngOf(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_PALETTE, .alpha = 0x80});
    // For RGB the transparent colour is three 16-bit samples, here 1, 2 and 3; for grey, below, it
    // is a single one.
    const std::string clearRgb =
        before(pngOf(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_RGB}), pngChunk("tRNS", std::string("\0\1\0\2\0\3", 6)));
    const std::string clearGrey =
        before(pngOf(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_GRAY}), pngChunk("tRNS", std::string("\0\1", 2)));
    // Both files must decode while undamaged, so that their refusal below can come from nothing
    // but the flipped bit.
    ASSERT_EQ(errorOf(clearRgb), "");
    ASSERT_EQ(errorOf(clearGrey), "");
    // The last two cases have correct checksums and break other rules: 17 alphas for the 16
    // colours of a 4-bit palette, and a second tRNS beside the one that the palette's alpha of
    // 0x80 already brought.
    const std::pair<std::string, std::string> cases[] = {
        {"palette PNG with a wrong checksum of its transparency", damaged(palette, "tRNS")},
        {"RGB PNG with a wrong checksum of its transparent colour", damaged(clearRgb, "tRNS")},
        {"grey PNG with a wrong checksum of its transparent grey", damaged(clearGrey, "tRNS")},
        {"palette PNG with a wrong checksum of its palette", damaged(palette, "PLTE")},
        {"palette PNG with more transparency than colours",
         before(pngOf(SIDE, SIDE, {.colorType = PNG_COLOR_TYPE_PALETTE, .depth = 4}),
                pngChunk("tRNS", std::string(17, '\x80')))},
        {"palette PNG with two transparency chunks", before(palette, pngChunk("tRNS", std::string(4, '\0')))},
    };
    for (const auto& [name, file] : cases) {
        // The expression must match the whole message. It requires the chunk's name and some
        // reason, but leaves the reason open.
        EXPECT_THAT(errorOf(file), testing::MatchesRegex("The picture is damaged: (tRNS|PLTE): .+")) << name;
    }
    // What is skipped unread shows nothing of its damage.
    const std::string skipped = pngChunk("gAMA", std::string("\x00\x00\xB1\x8F", 4)) +
                                pngChunk("sRGB", std::string(1, '\0')) + pngChunk("tEXt", std::string("a\0b", 3)) +
                                pngChunk("prVt", "x");
    // All four chunks are present each time and one of them is damaged. The picture must equal the
    // palette PNG without them, transparency included.
    for (const auto* kind : {"gAMA", "sRGB", "tEXt", "prVt"}) {
        try {
            const auto shown = Pixels::decode(asBytes(damaged(before(palette, skipped), kind)));
            EXPECT_EQ(farthest(shown, Pixels::decode(asBytes(palette))), 0) << kind;
        } catch (const Error& error) {
            ADD_FAILURE() << kind << ": " << error.what();
        }
    }
}

TEST(Pictures, ShowATransparencyThatLibpngMendsOrThatCannotChangeAPixelAndRefuseOneThatItDrops) {
    constexpr int SIDE = 16;
    const auto withChunks = [](const std::string& png, const std::string& chunks) {
        std::string file = png;
        return file.insert(file.find("IDAT") - 4, chunks);
    };
    const auto transparency = [](std::string_view data) { return pngChunk("tRNS", data); };
    // The chunk is taken by value, so the caller's stays whole. Its last byte belongs to the CRC,
    // and its data is not touched.
    const auto badChecksum = [](std::string chunk) {
        chunk.back() ^= 1;
        return chunk;
    };
    // A transparent colour with bits set above the depth is shown as its twin without them, one that the pattern has:
    // grey 0 on its first row at 1 bit and at 8, grey 2 on its second at 4 bits, and 3, 0, 1 at its second pixel.
    const PngForm grey1{.colorType = PNG_COLOR_TYPE_GRAY, .depth = 1};
    const PngForm grey4{.colorType = PNG_COLOR_TYPE_GRAY, .depth = 4};
    const PngForm grey8{.colorType = PNG_COLOR_TYPE_GRAY};
    const PngForm rgb{.colorType = PNG_COLOR_TYPE_RGB};
    const PngForm rgba{.alpha = 0x80};
    const PngForm greyAlpha{.colorType = PNG_COLOR_TYPE_GA, .alpha = 0x40};
    const std::string opaqueGrey = pngOf(SIDE, SIDE, grey8);
    // As the data of a tRNS for a grey picture, these two bytes are one 16-bit sample of 0.
    const std::string black(2, '\0');
    // A case sets either `shownAs` or `reason`; a reason that is not empty selects the check for a
    // refusal.
    struct Case {
        std::string name;
        std::string file;
        /// The file that it shows as, or the reason for which it is refused.
        std::string shownAs;
        std::string reason;
    };
    // Only the bits within the depth count: 0x0F12 at 4 bits becomes 2, and 0xFF03 at 8 bits
    // becomes 3. Where the picture has an alpha channel, a tRNS has no effect, so even a damaged
    // one must be passed over. Without such a channel the damage is refused, and a whole tRNS
    // after it does not make up for it.
    const std::vector<Case> cases = {
        {"1-bit grey with the transparent grey 0xFFFE", withChunks(pngOf(SIDE, SIDE, grey1), transparency("\xFF\xFE")),
         withChunks(pngOf(SIDE, SIDE, grey1), transparency(black))},
        {"4-bit grey with the transparent grey 0x0F12", withChunks(pngOf(SIDE, SIDE, grey4), transparency("\x0F\x12")),
         withChunks(pngOf(SIDE, SIDE, grey4), transparency(std::string("\0\2", 2)))},
        {"8-bit grey with the transparent grey 0xFF00", withChunks(opaqueGrey, transparency(std::string("\xFF\0", 2))),
         withChunks(opaqueGrey, transparency(black))},
        {"8-bit RGB with the transparent colour 0xFF03 0x7F00 0x0101",
         withChunks(pngOf(SIDE, SIDE, rgb), transparency(std::string("\xFF\x03\x7F\0\x01\x01", 6))),
         withChunks(pngOf(SIDE, SIDE, rgb), transparency(std::string("\0\x03\0\0\0\x01", 6)))},
        {"RGBA with a transparent colour", withChunks(pngOf(SIDE, SIDE, rgba), transparency(std::string(6, '\0'))),
         pngOf(SIDE, SIDE, rgba)},
        {"grey and alpha with a transparent grey",
         withChunks(pngOf(SIDE, SIDE, greyAlpha), transparency(std::string("\0\x02", 2))),
         pngOf(SIDE, SIDE, greyAlpha)},
        {"grey and alpha with a damaged transparent grey",
         withChunks(pngOf(SIDE, SIDE, greyAlpha), badChecksum(transparency(std::string("\0\x02", 2)))),
         pngOf(SIDE, SIDE, greyAlpha)},

        {"8-bit grey with a wrong checksum of its transparent grey",
         withChunks(opaqueGrey, badChecksum(transparency(black))), "", "tRNS: CRC error"},
        {"8-bit grey with a damaged transparent grey, then a whole one",
         withChunks(opaqueGrey, badChecksum(transparency(black)) + transparency(black)), "", "tRNS: CRC error"},
        {"palette with more transparency than colours",
         pngOf(SIDE, SIDE,
               {.colorType = PNG_COLOR_TYPE_PALETTE, .depth = 4, .chunks = transparency(std::string(17, '\x80'))}),
         "", "tRNS: invalid"},
    };
    for (const auto& [name, file, shownAs, reason] : cases) {
        if (!reason.empty()) {
            EXPECT_EQ(errorOf(file), "The picture is damaged: " + reason) << name;
            continue;
        }
        try {
            // The twin shows something transparent, so that a transparency lost or gained is seen.
            const Pixels twin = Pixels::decode(asBytes(shownAs));
            // A twin that is opaque throughout would match a file whose transparency was lost, so
            // at least one of its pixels must have an alpha below 0xFF.
            ASSERT_GT(std::ranges::count_if(twin.data(), [](std::uint32_t pixel) { return pixel >> 24 != 0xFF; }), 0)
                << name;
            EXPECT_EQ(farthest(Pixels::decode(asBytes(file)), twin), 0) << name;
        } catch (const Error& error) {
            ADD_FAILURE() << name << ": " << error.what();
        }
    }
}

} // namespace
} // namespace zorbel::platform
