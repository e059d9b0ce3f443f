#include "platform/core/Text.h"

#include <array>
#include <glib.h>
#include <memory>

namespace zorbel::platform {
namespace {

std::string convert(gchar* (*conversion)(const gchar*, gssize), std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const std::unique_ptr<gchar, decltype(&g_free)> result(conversion(text.data(), std::ssize(text)), g_free);
    return result.get();
}

} // namespace

std::string_view trim(std::string_view text) {
    constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(WHITE_SPACE) - first + 1);
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        for (const char32_t codePoint : toCodePoints(text)) {
            pieces.push_back(fromCodePoints({&codePoint, 1}));
        }
        return pieces;
    }
    for (auto end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    pieces.emplace_back(text);
    return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (const auto& piece : pieces) {
        text.append(&piece == pieces.data() ? "" : separator).append(piece);
    }
    return text;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    return join(split(text, from), to);
}

std::string shortened(std::string_view text, std::size_t most) {
    if (text.size() <= most) {
        return std::string(text);
    }
    auto end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) { // inside a character
        --end;
    }
    return std::string(text.substr(0, end)) + "…";
}

std::string toLowerCase(std::string_view text) {
    return convert(g_utf8_strdown, makeValidUtf8(text));
}

std::string toUpperCase(std::string_view text) {
    return convert(g_utf8_strup, makeValidUtf8(text));
}

std::string makeValidUtf8(std::string_view text) {
    return convert(g_utf8_make_valid, text);
}

std::u32string toCodePoints(std::string_view text) {
    const std::string valid = makeValidUtf8(text);
    std::u32string codePoints;
    for (const char* next = valid.c_str(); *next != '\0'; next = g_utf8_find_next_char(next, nullptr)) {
        codePoints.push_back(g_utf8_get_char(next));
    }
    return codePoints;
}

std::string fromCodePoints(std::u32string_view codePoints) {
    std::string text;
    for (const char32_t codePoint : codePoints) {
        std::array<char, 6> bytes{};
        text.append(bytes.data(), static_cast<std::size_t>(g_unichar_to_utf8(codePoint, bytes.data())));
    }
    return text;
}

} // namespace zorbel::platform
