// The fonts that the app and its movies bring along.
#pragma once

#include "platform/core/Bytes.h"

#include <string>

namespace zorbel::platform {

enum class FontStyle { Regular, Bold, Italic, BoldItalic };

struct Font {
    std::string fontName;
    FontStyle fontStyle = FontStyle::Regular;

    /// The embedded fonts: the game's own in its four styles, then those registered in this run.
    /// Text may also name any font of the device.
    static std::vector<Font> enumerateFonts();
    /// Makes a font file usable under the family name. Throws an `Error` when it is no font.
    static Font registerFont(const std::string& family, ByteView file);
    /// The name under which the device knows a family.
    static std::string deviceFamily(const std::string& family);

    bool operator==(const Font&) const = default;
};

} // namespace zorbel::platform
