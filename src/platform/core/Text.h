// Small operations on UTF-8 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorbel::platform {

[[nodiscard]] inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

/// The text without the ASCII white space at its ends.
[[nodiscard]] std::string_view trim(std::string_view text);
/// Empty pieces are kept, so an empty text gives one. An empty separator gives the characters.
[[nodiscard]] std::vector<std::string> split(std::string_view text, std::string_view separator);
[[nodiscard]] std::string join(const std::vector<std::string>& pieces, std::string_view separator);
[[nodiscard]] std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
/// As much of a text as one line of the trace needs: its start, with "…" where the rest was cut off. No character is
/// cut in two.
[[nodiscard]] std::string shortened(std::string_view text, std::size_t most = 200);

[[nodiscard]] std::string toLowerCase(std::string_view text);
[[nodiscard]] std::string toUpperCase(std::string_view text);

/// The text with every byte that is not valid UTF-8 replaced by U+FFFD.
[[nodiscard]] std::string makeValidUtf8(std::string_view text);
[[nodiscard]] std::u32string toCodePoints(std::string_view text);
[[nodiscard]] std::string fromCodePoints(std::u32string_view codePoints);

} // namespace zorbel::platform
