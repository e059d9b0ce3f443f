/*
 * Makes font files usable by Fontconfig and Pango, and keeps the names the app gives them.
 * `registerFont` first puts the file on the device, once per process for the same bytes, then
 * notes it in the run's `Registry`. `deviceFamily` later turns the app's name into the one that
 * the file itself carries.
 */
#include "platform/render/Font.h"

#include "platform/codec/Digest.h"
#include "platform/core/Runtime.h"
#include "platform/render/Canvas.h"
#include "platform/render/TextFormat.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <map>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zorbel::platform {
namespace {

struct Registry {
    std::vector<Font> fonts;
    // From the name the app uses to the family name inside the font file.
    std::map<std::string, std::string> deviceFamilies;
};

std::optional<Font> identify(const FcChar8* path) {
    int faces = 0;
    // Reads the first face alone. `family` points into this pattern, so it is copied into the
    // `Font` before the pattern goes.
    const Owned<FcPattern, FcPatternDestroy> pattern(FcFreeTypeQuery(path, 0, nullptr, &faces));
    FcChar8* family = nullptr;
    if (!pattern || FcPatternGetString(pattern.get(), FC_FAMILY, 0, &family) != FcResultMatch) {
        return std::nullopt;
    }
    // These defaults stand when the file tells no weight or slant.
    int weight = FC_WEIGHT_NORMAL;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern.get(), FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern.get(), FC_SLANT, 0, &slant);
    // Four styles must do for all weights and slants: demibold and heavier count as bold, and an
    // oblique face as italic.
    const bool bold = weight >= FC_WEIGHT_DEMIBOLD;
    const auto upright = bold ? FontStyle::Bold : FontStyle::Regular;
    const auto slanted = bold ? FontStyle::BoldItalic : FontStyle::Italic;
    return Font{reinterpret_cast<const char*>(family), slant == FC_SLANT_ROMAN ? upright : slanted};
}

/// Fontconfig reads files only, and whenever it likes: the font goes into one in memory that stays open.
Font addToDevice(ByteView file) {
    const int descriptor = memfd_create("font", MFD_CLOEXEC);
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    const auto* const name = reinterpret_cast<const FcChar8*>(path.c_str());
    // If no file could be made, the descriptor is -1 and this write fails too, so both cases end
    // in the same error.
    const bool written = write(descriptor, file.data(), file.size()) == static_cast<ssize_t>(file.size());
    const auto font = written ? identify(name) : std::nullopt;
    if (!font || !FcConfigAppFontAddFile(nullptr, name)) {
        close(descriptor);
        throw Error("it is no font");
    }
    // Pango keeps what it has learnt from Fontconfig, and would not notice the new font without
    // this.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_cairo_font_map_get_default()));
    return *font;
}

/// What the device has been given it keeps until the process ends, so this outlives a run.
Font deviceFontOf(ByteView file) {
    constexpr std::size_t MAX_FONTS = 64;
    static std::map<std::string, Font> added;
    const std::string digest = sha1Hex(file);
    // The lookup comes before the limit, so a known font still works when 64 are loaded. A file
    // that is refused throws before it is stored, and takes up no place.
    if (!added.contains(digest)) {
        if (added.size() == MAX_FONTS) {
            throw Error("too many fonts are loaded");
        }
        added.emplace(digest, addToDevice(file));
    }
    return added.at(digest);
}

} // namespace

std::vector<Font> Font::enumerateFonts() {
    std::vector<Font> fonts;
    for (const auto style : {FontStyle::Regular, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldItalic}) {
        fonts.push_back({TextFormat().font, style});
    }
    const auto& registered = instance<Registry>().fonts;
    fonts.insert(fonts.end(), registered.begin(), registered.end());
    return fonts;
}

Font Font::registerFont(const std::string& family, ByteView file) {
    // Goes first because it may throw: the registry is then unchanged. The style comes from the
    // file, not from the caller.
    const Font onDevice = deviceFontOf(file);
    Font font{family, onDevice.fontStyle};
    auto& registry = instance<Registry>();
    // The first file under a family name settles its device family. A bold file that follows under
    // that name adds its own entry to `fonts`, while the same style again adds none.
    registry.deviceFamilies.try_emplace(family, onDevice.fontName);
    if (std::ranges::find(registry.fonts, font) == registry.fonts.end()) {
        registry.fonts.push_back(font);
    }
    return font;
}

std::string Font::deviceFamily(const std::string& family) {
    const auto& families = instance<Registry>().deviceFamilies;
    const auto found = families.find(family);
    // An unknown name passes through unchanged, which lets text name the device's own fonts.
    return found == families.end() ? family : found->second;
}

} // namespace zorbel::platform

#if ZORBEL_SANITIZE
// NOLINTBEGIN(bugprone-reserved-identifier): the leak checker chooses these names
/// Fontconfig holds its memory by offsets, which the leak checker cannot follow.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig";
}

extern "C" const char* __lsan_default_options() {
    // Keeps the list of suppressed leaks out of the program's output.
    return "print_suppressions=0";
}
// NOLINTEND(bugprone-reserved-identifier)
#endif
