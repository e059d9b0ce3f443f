// Small files of the formats that the platform reads, made on the spot. Each is ready for `writeFile`.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorbel::test {

/// An MP3 that lasts exactly that long.
[[nodiscard]] std::string silentMp3(std::chrono::milliseconds length);
/// The same with a steady tone whose peaks lie at about 0.7.
[[nodiscard]] std::string loudMp3(std::chrono::milliseconds length);

/// A PNG that says it has so many rows of grey pixels, and holds the data of only the first of them; `rows` of -1
/// holds all. Its data is whole and ends as a PNG's must: only the decoder, which expects more rows, tells what is
/// missing.
[[nodiscard]] std::string pngOf(int width, int height, int rows = -1, bool interlaced = false);

/// A number as PNG and JPEG write it, the high byte first.
[[nodiscard]] std::string bigEndian(std::uint32_t value);
/// A PNG chunk of that type and data, with its length and checksum.
[[nodiscard]] std::string pngChunk(std::string_view type, std::string_view data);

/// A smooth picture, as 0xRRGGBB, so that a JPEG of it at full quality stays within a few levels of it.
[[nodiscard]] std::uint32_t patternAt(int x, int y);

/// How a JPEG of a pattern is written, with every colour at full resolution.
struct JpegForm {
    enum class Colors { Rgb, Grey, Cmyk };
    Colors colors = Colors::Rgb;
    bool progressive = false;
    bool arithmetic = false;
    /// Each colour in a scan of its own, as a baseline JPEG may be written.
    bool scanForEachColor = false;
    /// Of spectral selection alone, so that any of its scans may be repeated without the decoder taking it amiss.
    bool spectralOnly = false;
    unsigned restartInterval = 0;
    /// From 1 to 100: a full one stays within a few levels of the pattern.
    int quality = 100;
    std::function<std::uint32_t(int x, int y)> pattern = patternAt;
};

/// A JPEG of the form's pattern. Grey is its green; CMYK is written inverted, 0 for full ink, and its black left out.
[[nodiscard]] std::string jpegOf(int width, int height, const JpegForm& form = {});

/// A ZIP archive of names and contents, in their order. The names are not checked.
[[nodiscard]] std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace zorbel::test
