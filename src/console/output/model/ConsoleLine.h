// A line of the console: a level tag and styled pieces of text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorbel::console {

/// The tag by which the level filter, a mask of these bits, shows or hides a line.
class ConsoleLevelObject {
public:
    /// Passes every filter: the console's own messages.
    static constexpr int LEVEL_NO_FILTER = -1;
    /// The empty mask, which is no tag.
    static constexpr int LEVEL_NONE = 0;
    static constexpr int LEVEL_DEBUG = 1;
    static constexpr int LEVEL_INFO = 2;
    static constexpr int LEVEL_WARNING = 4;
    static constexpr int LEVEL_ERROR = 8;
    static constexpr int LEVEL_FATAL = 16;
    static constexpr int LEVEL_ALL = 0xFFFFFF;

    /// Throws an `ArgumentError` for a number that is no tag.
    explicit ConsoleLevelObject(int level = LEVEL_NO_FILTER);

    [[nodiscard]] int getLevel() const { return _level; }
    [[nodiscard]] bool passes(int filter) const { return _level == LEVEL_NO_FILTER || (_level & filter) != 0; }

private:
    int _level;
};

inline constexpr std::uint32_t RED = 0xFF0000;

struct TextStyle {
    std::uint32_t color = 0;
    bool bold = false;
    bool italic = false;
    /// The view's own when empty.
    std::string font{};
};

struct TextPart {
    TextPart(std::string text, TextStyle style = {}) : string(std::move(text)), textFormat(std::move(style)) {}
    TextPart(const char* text) : string(text) {}

    std::string string;
    TextStyle textFormat;
};

using TextParts = std::vector<TextPart>;

struct ConsoleLine {
    ConsoleLevelObject tag;
    TextParts parts;

    [[nodiscard]] std::string text() const;
};

/// The lines in view, and the scroll bar's values that go with them, in percent.
struct OutputLines {
    std::vector<ConsoleLine> lines;
    double position = 0;
    std::optional<double> pageSize;
    std::optional<double> lineScrollSize;
};

} // namespace zorbel::console
