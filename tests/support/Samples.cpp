#include "support/Samples.h"

#include "support/Folders.h"

#include <cstdint>
#include <zip.h>

namespace zorbel::test {
namespace {

// MPEG-1 layer III, mono, 32 kHz, 48 kbit/s.
constexpr std::uint32_t FRAME_HEADER = 0xFFFB38C0;
constexpr std::size_t FRAME_BYTES = 216;
constexpr std::int64_t FRAME_SAMPLES = 1152;
constexpr std::int64_t SAMPLES_PER_MILLISECOND = 32;
constexpr int SIDE_INFO_BITS = 17 * 8;
constexpr std::int64_t DECODER_DELAY = 529;

class Bits {
public:
    Bits& put(std::uint64_t value, int width) {
        for (int bit = width - 1; bit >= 0; --bit, ++_count) {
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
    bits.put(FRAME_HEADER, 32).put(0, 18);
    for (int granule = 0; granule < 2; ++granule) {
        bits.put(5, 12).put(0, 9).put(GAIN, 8).put(0, 29).put(1, 1); // 5 bits of data, in the second count1 table
    }
    return bits.put(0b11100, 5).put(0b11100, 5).frame();
}

std::string mp3Of(const std::string& frame, std::chrono::milliseconds length) {
    const auto samples = length.count() * SAMPLES_PER_MILLISECOND;
    const auto frames = (samples + DECODER_DELAY) / FRAME_SAMPLES + 2;
    // The encoder's tag, whose padding cuts the sound to the sample.
    Bits tag;
    tag.put(FRAME_HEADER, 32).put(0, SIDE_INFO_BITS).put("Info").put(1, 32).put(frames, 32);
    tag.put("LAME3.100").put(0, 12 * 8).put(0, 12).put(frames * FRAME_SAMPLES - samples, 12);
    auto file = tag.frame();
    for (std::int64_t count = 0; count < frames; ++count) {
        file += frame;
    }
    return file;
}

} // namespace

std::string silentMp3(std::chrono::milliseconds length) {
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
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, content.data(), content.size(), 0),
                     ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
    return readFile(path);
}

} // namespace zorbel::test
