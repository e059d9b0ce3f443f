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

/// A ZIP archive of names and contents, in their order. The names are not checked.
[[nodiscard]] std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace zorbel::test
