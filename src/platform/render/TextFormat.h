// How text looks, and the box in which it is set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorbel::platform {

enum class TextAlign { Left, Center, Right };

/// The alignment and the leading of a field are those of its first character.
struct TextFormat {
    std::string font = "Andika";
    double size = 12;
    std::uint32_t color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    TextAlign align = TextAlign::Left;
    /// Extra space between lines; it may be negative.
    double leading = 0;

    bool operator==(const TextFormat&) const = default;
};

struct TextRun {
    std::string text;
    TextFormat format;

    bool operator==(const TextRun&) const = default;
};

/// Which edge stays where it is while a box follows the size of its text.
enum class TextFieldAutoSize { None, Left, Center, Right };

struct TextBox {
    double width = 100;
    double height = 100;
    TextFieldAutoSize autoSize = TextFieldAutoSize::None;
    bool wraps = false;
    bool centersVertically = false;
    bool shrinksToFit = false;
    std::optional<std::uint32_t> background;
    std::optional<std::uint32_t> border;
};

} // namespace zorbel::platform
