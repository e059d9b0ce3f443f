#include "platform/display/Html.h"

#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <cctype>
#include <cmath>
#include <map>

namespace zorbel::platform {
namespace {

constexpr auto NONE = std::string_view::npos;

std::optional<char32_t> characterNamed(std::string_view entity) {
    static const std::map<std::string_view, char32_t> NAMED{{"amp", '&'}, {"apos", '\''}, {"gt", '>'},
                                                            {"lt", '<'},  {"nbsp", 0xA0}, {"quot", '"'}};
    if (!entity.starts_with('#')) {
        return NAMED.contains(entity) ? std::optional(NAMED.at(entity)) : std::nullopt;
    }
    const double code = entity.starts_with("#x") ? parseInt(entity.substr(2), 16) : parseInt(entity.substr(1), 10);
    const bool valid = (code >= 1 && code < 0xD800) || (code >= 0xE000 && code <= 0x10FFFF);
    return valid ? std::optional<char32_t>(toUint(code)) : std::nullopt;
}

/// Empty when the tag has no such attribute.
std::string_view attributeOf(std::string_view tag, const std::string& name) {
    const auto start = tag.find(name + "=");
    if (start == NONE) {
        return {};
    }
    const auto rest = tag.substr(start + name.size() + 1);
    const bool quoted = rest.starts_with('"') || rest.starts_with('\'');
    return quoted ? rest.substr(1, rest.find(rest.front(), 1) - 1) : rest.substr(0, rest.find(' '));
}

TextFormat formatWithin(std::string_view name, std::string_view tag, TextFormat format) {
    format.bold |= name == "b";
    format.italic |= name == "i";
    format.underline |= name == "u";
    if (const auto face = attributeOf(tag, "face"); !face.empty()) {
        format.font = face;
    }
    if (const auto color = attributeOf(tag, "color"); color.starts_with('#')) {
        format.color = toUint(parseInt(color.substr(1), 16)) & 0xFFFFFF;
    }
    if (const auto size = attributeOf(tag, "size"); std::isfinite(parseFloat(size))) {
        format.size = parseFloat(size) + (size.starts_with('+') || size.starts_with('-') ? format.size : 0);
    }
    if (const auto align = attributeOf(tag, "align"); !align.empty()) {
        format.align = align == "center" ? TextAlign::Center : align == "right" ? TextAlign::Right : TextAlign::Left;
    }
    return format;
}

class HtmlReader {
public:
    explicit HtmlReader(const TextFormat& base) : _formats{base} {}

    std::vector<TextRun> read(std::string_view html) {
        while (!html.empty()) {
            html.remove_prefix(readPiece(html));
        }
        return std::move(_runs);
    }

private:
    /// Returns the length of the piece.
    std::size_t readPiece(std::string_view html) {
        constexpr std::size_t LONGEST_ENTITY = 10;
        const bool opensTag =
            html.size() > 1 && html[0] == '<' && (html[1] == '/' || std::isalpha(static_cast<unsigned char>(html[1])));
        if (const auto end = opensTag ? html.find('>') : NONE; end != NONE) {
            readTag(html.substr(1, end - 1));
            return end + 1;
        }
        if (const auto end = html[0] == '&' ? html.substr(0, LONGEST_ENTITY).find(';') : NONE; end != NONE) {
            if (const auto character = characterNamed(html.substr(1, end - 1))) {
                write(fromCodePoints({&*character, 1}));
                return end + 1;
            }
        }
        const auto text = html.substr(0, html.find_first_of("<&", 1));
        write(text);
        return text.size();
    }

    void readTag(std::string_view tag) {
        const bool closes = tag.starts_with('/');
        tag.remove_prefix(closes ? 1 : 0);
        const std::string name = toLowerCase(tag.substr(0, tag.find_first_of(" /")));
        if (name == "br") {
            write("\n");
        } else if (name == "b" || name == "i" || name == "u" || name == "font" || name == "p") {
            if (!closes) {
                _formats.push_back(formatWithin(name, tag, _formats.back()));
            } else if (_formats.size() > 1) {
                _formats.pop_back();
            }
            _paragraphEnded |= closes && name == "p";
        }
    }

    void write(std::string_view text) {
        if (_runs.empty() || _runs.back().format != _formats.back()) {
            _runs.push_back({"", _formats.back()});
        }
        _runs.back().text.append(_paragraphEnded ? "\n" : "").append(text);
        _paragraphEnded = false;
    }

    std::vector<TextFormat> _formats;
    std::vector<TextRun> _runs;
    bool _paragraphEnded = false;
};

} // namespace

std::vector<TextRun> parseHtml(std::string_view html, const TextFormat& base) {
    return HtmlReader(base).read(html);
}

} // namespace zorbel::platform
