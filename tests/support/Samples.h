// Small files of the formats that the platform reads, made on the spot. Each is ready for `writeFile`.
#pragma once

#include <chrono>
#include <string>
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

/// A ZIP archive of names and contents, in their order. The names are not checked.
[[nodiscard]] std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace zorbel::test
