/*
 * Builds small sound, picture and archive files for tests. An MP3 is one frame written bit by bit
 * and repeated behind a tag that gives the exact length. A PNG is put together from checksummed
 * chunks round an uncompressed zlib stream, a JPEG comes from libjpeg in the requested form, and a
 * ZIP is written to a temporary folder and read back.
 */
#include "support/Samples.h"

#include "support/Folders.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <vector>
#include <zip.h>

namespace zorbel::test {
namespace {

// MPEG-1 layer III, mono, 32 kHz, 48 kbit/s.
constexpr std::uint32_t FRAME_HEADER = 0xFFFB38C0;
// 1152 samples at 32 kHz last 36 ms, and 48 kbit/s over 36 ms is 1728 bits, or 216 bytes.
constexpr std::size_t FRAME_BYTES = 216;
constexpr std::int64_t FRAME_SAMPLES = 1152;
constexpr std::int64_t SAMPLES_PER_MILLISECOND = 32;
constexpr int SIDE_INFO_BITS = 17 * 8;
constexpr std::int64_t DECODER_DELAY = 529;

// Fills one zeroed frame from its first bit on, highest bit first. What is not written stays 0.
// The fields together must fit into the frame's 1728 bits, as put does not check.
class Bits {
public:
    Bits& put(std::uint64_t value, int width) {
        for (int bit = width - 1; bit >= 0; --bit, ++_count) {
            // Widths above 64 are used for long runs of zeros. Shifting a 64-bit value that far is
            // undefined, so those upper bits are just skipped.
            if (bit < 64 && ((value >> bit) & 1U) != 0) {
                _frame[_count / 8] = static_cast<char>(_frame[_count / 8] | (0x80 >> (_count % 8)));
            }
        }
        return *this;
    }

    Bits& put(std::string_view text) {
        for (const char letter : text) {
            put(static_cast<std::uint8_t>(letter), 8);
        }
        return *this;
    }

    [[nodiscard]] const std::string& frame() const { return _frame; }

private:
    std::string _frame = std::string(FRAME_BYTES, '\0');
    std::size_t _count = 0;
};

/// Each of its two granules holds one spectral line.
std::string toneFrame() {
    constexpr int GAIN = 208;
    Bits bits;
    // These 18 bits and 59 for each granule make up the 136 bits of side information, so the sound
    // data starts at byte 21, where a decoder looks for it.
    bits.put(FRAME_HEADER, 32).put(0, 18);
    for (int granule = 0; granule < 2; ++granule) {
        bits.put(5, 12).put(0, 9).put(GAIN, 8).put(0, 29).put(1, 1); // 5 bits of data, in the second count1 table
    }
    // Each granule's data is a four-bit code and a sign bit, the 5 bits announced above.
    return bits.put(0b11100, 5).put(0b11100, 5).frame();
}

std::string mp3Of(const std::string& frame, std::chrono::milliseconds length) {
    const auto samples = length.count() * SAMPLES_PER_MILLISECOND;
    // One second is 32,000 samples: 32,529 / 1152 gives 28, and 2 more make 30 frames. They hold
    // 34,560 samples, so the padding is 2560. It never exceeds 2833, which fits its 12 bits.
    const auto frames = (samples + DECODER_DELAY) / FRAME_SAMPLES + 2;
    // The encoder's tag, whose padding cuts the sound to the sample.
    Bits tag;
    // The tag sits right after the side information. The flag 1 says that the frame count follows;
    // the count leaves out the tag's own frame.
    tag.put(FRAME_HEADER, 32).put(0, SIDE_INFO_BITS).put("Info").put(1, 32).put(frames, 32);
    tag.put("LAME3.100").put(0, 12 * 8).put(0, 12).put(frames * FRAME_SAMPLES - samples, 12);
    auto file = tag.frame();
    for (std::int64_t count = 0; count < frames; ++count) {
        file += frame;
    }
    return file;
}

std::uint32_t crc32Of(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones or zero, so the polynomial is mixed in only when the
            // bit shifted out was 1.
            crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

/// A zlib stream that stores the bytes as they are.
std::string stored(std::string_view bytes) {
    constexpr std::size_t MOST = 0xFFFF;
    std::string stream = "\x78\x01";
    std::uint32_t low = 1;
    std::uint32_t high = 0;
    // Blocks hold at most 65,535 bytes: 70,000 make one of 65,535 and a last one of 4465. Empty
    // input still gets one empty block, since the stream needs a final one.
    for (std::size_t at = 0; at == 0 || at < bytes.size(); at += MOST) {
        const auto block = bytes.substr(std::min(at, bytes.size()), MOST);
        const auto size = static_cast<std::uint16_t>(block.size());
        stream += static_cast<char>(at + MOST >= bytes.size() ? 1 : 0);
        // The length and then its complement, each with the low byte first, unlike the checksum at
        // the end.
        for (const std::uint16_t word : {size, static_cast<std::uint16_t>(~size)}) {
            stream += static_cast<char>(word & 0xFFU);
            stream += static_cast<char>(word >> 8U);
        }
        stream += block;
        for (const char byte : block) {
            // The two running sums of Adler-32, taken over the data alone and not the block
            // headers.
            low = (low + static_cast<std::uint8_t>(byte)) % 65521;
            high = (high + low) % 65521;
        }
    }
    return stream + bigEndian(high << 16U | low);
}

} // namespace

std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24U), static_cast<char>(value >> 16U), static_cast<char>(value >> 8U),
            static_cast<char>(value)};
}

std::string pngChunk(std::string_view type, std::string_view data) {
    // The checksum covers the type and the data, but not the length.
    const std::string typed = std::string(type).append(data);
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc32Of(typed));
}

std::uint32_t patternAt(int x, int y) {
    const auto level = [](int value) { return static_cast<std::uint32_t>(value & 0xFF); };
    // Each channel wraps at 256: at (100, 10) red is 300 - 256 = 44, green 20 and blue 110.
    return level(x * 3) << 16 | level(y * 2) << 8 | level(x + y);
}

std::string jpegOf(int width, int height, const JpegForm& form) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = static_cast<JDIMENSION>(width);
    jpeg.image_height = static_cast<JDIMENSION>(height);
    using enum JpegForm::Colors;
    jpeg.in_color_space = form.colors == Grey ? JCS_GRAYSCALE : form.colors == Cmyk ? JCS_CMYK : JCS_RGB;
    jpeg.input_components = form.colors == Grey ? 1 : form.colors == Cmyk ? 4 : 3;
    // Reads the color space set above and resets the other settings, so it goes after the one and
    // before the rest.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, form.quality, TRUE);
    for (int component = 0; component < jpeg.num_components; ++component) {
        // Equal factors keep every component at full resolution, with no chroma subsampling.
        jpeg.comp_info[component].h_samp_factor = jpeg.comp_info[component].v_samp_factor = 1;
    }
    jpeg.arith_code = form.arithmetic ? TRUE : FALSE;
    jpeg.restart_interval = form.restartInterval;
    std::vector<jpeg_scan_info> scans;
    // Three components give three scans of all 64 coefficients, or six when the first coefficient
    // and the other 63 go separately. An explicit list takes precedence over the progressive form.
    if (form.scanForEachColor || form.spectralOnly) {
        for (int component = 0; component < jpeg.num_components; ++component) {
            scans.push_back({1, {component}, 0, form.spectralOnly ? 0 : 63, 0, 0});
            if (form.spectralOnly) {
                scans.push_back({1, {component}, 1, 63, 0, 0});
            }
        }
        // Only a pointer is stored, so the list must live until the compression is finished.
        jpeg.scan_info = scans.data();
        jpeg.num_scans = static_cast<int>(scans.size());
    } else if (form.progressive) {
        jpeg_simple_progression(&jpeg);
    }
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width * jpeg.input_components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t color = form.pattern(x, y);
            const std::uint8_t channels[] = {static_cast<std::uint8_t>(color >> 16),
                                             static_cast<std::uint8_t>(color >> 8), static_cast<std::uint8_t>(color)};
            for (int channel = 0; channel < jpeg.input_components; ++channel) {
                // Grey takes the green level. CMYK has a fourth channel that the pattern lacks, so
                // it is set to 0xFF rather than read past the array.
                row[static_cast<std::size_t>(x * jpeg.input_components + channel)] = form.colors == Grey ? channels[1]
                                                                                     : channel == 3      ? 0xFF
                                                                                                    : channels[channel];
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    // The buffer and its size are final only once the compression is finished. libjpeg allocated
    // it with malloc, hence the free.
    std::string file(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return file;
}

std::string pngOf(int width, int height, int rows, bool interlaced) {
    constexpr char GREY_AND_ALPHA = 4;
    const std::string header = bigEndian(width) + bigEndian(height) + std::string{8, GREY_AND_ALPHA, 0, 0, interlaced};
    // A filter byte of 0, then two bytes for each pixel, grey and alpha.
    const std::string row = '\0' + std::string(2 * static_cast<std::size_t>(width), '\x80');
    std::string data;
    // A negative count means the full height. Any other count leaves the height in the header as
    // it is, so the data can hold fewer rows than announced.
    for (int index = 0; index < (rows < 0 ? height : rows); ++index) {
        data += row;
    }
    return std::string("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", header) + pngChunk("IDAT", stored(data)) +
           pngChunk("IEND", "");
}

std::string silentMp3(std::chrono::milliseconds length) {
    // With nothing after the header, both granules announce no data and decode to silence.
    return mp3Of(Bits().put(FRAME_HEADER, 32).frame(), length);
}

std::string loudMp3(std::chrono::milliseconds length) {
    return mp3Of(toneFrame(), length);
}

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    const TemporaryFolder folder;
    const auto path = folder.path() / "archive.zip";
    auto* const archive = zip_open(path.c_str(), ZIP_CREATE, nullptr);
    for (const auto& [name, content] : entries) {
        // The source refers to the content without copying it, and it is read when the archive is
        // closed, so the entries must last until then.
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, content.data(), content.size(), 0),
                     ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
    return readFile(path);
}

} // namespace zorbel::test
