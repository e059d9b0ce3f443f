/*
 * Keeps text formats by id and puts them on text fields. Formats enter through registerFormat,
 * either directly or from XML, and the tf methods get them back through formatFor, which relies on
 * getRegisteredFormat and find. Each tf method resolves its format before it touches the field, so
 * an unregistered format throws and leaves the field as it was.
 */
#include "assets/font/FontManager.h"

#include "foundation/errors/Errors.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Numbers.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

namespace zorbel::assets {

using namespace platform;
using foundation::ArgumentNullError;

namespace {

FontStyle styleOf(const TextFormat& format) {
    if (format.bold) {
        return format.italic ? FontStyle::BoldItalic : FontStyle::Bold;
    }
    return format.italic ? FontStyle::Italic : FontStyle::Regular;
}

TextFormat parseFormat(const Xml& element) {
    // A number that parseInt reads as NaN takes the fallback: the default size of TextFormat, or
    // colour 0.
    const auto integer = [&](std::string_view name, double fallback) {
        const double number = parseInt(element.attribute(name));
        return std::isnan(number) ? fallback : number;
    };
    // Only the exact word true switches a flag on; True, 1 or nothing at all leave it off.
    const auto flag = [&](std::string_view name) { return element.attribute(name) == "true"; };
    return {.font = element.attribute("face"),
            .size = integer("size", TextFormat().size),
            .color = toUint(integer("color", 0)),
            .bold = flag("bold"),
            .italic = flag("italic"),
            .underline = flag("underline")};
}

} // namespace

void FontManager::registerFormat(std::string_view formatId, const Format& format) {
    if (formatId.empty()) {
        throw ArgumentNullError("formatId");
    }
    if (!format) {
        throw ArgumentNullError("fmt");
    }
    const auto logger = foundation::LogFactory::getLogger("FontManager");
    if (!findMatchingFont(*format)) {
        logger->warning("There is no registered font that matches the requested format: {}", describe(*format));
    }
    // The second part of the result is false when the id was taken, and by then the new format is
    // already in place.
    if (!_registeredFormats.insert_or_assign(std::string(formatId), format).second) {
        logger->debug("There already is a format registered with the ID: {}. It will get overriden.", formatId);
    }
}

void FontManager::unregisterFormat(const IdOrFormat& which) {
    if (const auto found = find(which); found != _registeredFormats.end()) {
        _registeredFormats.erase(found);
    }
}

FontManager::Format FontManager::getRegisteredFormat(const IdOrFormat& which) const {
    const auto found = find(which);
    return found == _registeredFormats.end() ? nullptr : found->second;
}

// Elements are registered as they are read. If the third lacks a face, the call throws with the
// first two already registered.
void FontManager::parseAndRegisterFormatsFromXml(const Xml& xmlFormats) {
    if (!xmlFormats) {
        throw ArgumentNullError("xmlFormats");
    }
    for (const auto& element : xmlFormats.children()) {
        if (element.attribute("id").empty() || element.attribute("face").empty()) {
            throw Error("Please provide a formatId and font face");
        }
        registerFormat(element.attribute("id"), std::make_shared<const TextFormat>(parseFormat(element)));
    }
}

void FontManager::tfSetDefaultFormat(TextField& field, const IdOrFormat& which) const {
    field.setDefaultTextFormat(formatFor(field, which));
    // The same text is set again after the default has changed, so that what the field already
    // shows goes through the new default too.
    field.setText(field.text());
}

void FontManager::tfSetText(TextField& field, std::string_view text, const std::optional<IdOrFormat>& which) const {
    const auto format = formatFor(field, which);
    field.setText(text);
    field.setTextFormat(format);
}

void FontManager::tfAppendText(TextField& field, std::string_view text, const std::optional<IdOrFormat>& which) const {
    const auto format = formatFor(field, which);
    // Has to be read before the text is appended, as it marks where the new part begins: after a
    // field holding 5 characters, the format applies from index 5 on.
    const int oldLength = field.length();
    field.appendText(text);
    field.setTextFormat(format, oldLength);
}

// Name and style must both match, so a bold format finds nothing if only the regular font of that
// name is embedded. Size and colour play no part.
std::optional<Font> FontManager::findMatchingFont(const TextFormat& format) const {
    const auto fonts = Font::enumerateFonts();
    const auto found = std::ranges::find(fonts, Font{format.font, styleOf(format)});
    return found == fonts.end() ? std::nullopt : std::optional(*found);
}

std::string FontManager::describe(const TextFormat& format) const {
    return fmt::format("[TextFormat (font: {}, size: {}, color: 0x{:x}, bold: {}, italic: {}, underline: {})]",
                       format.font, toText(format.size), format.color, format.bold, format.italic, format.underline);
}

// An object is looked for by identity, walking the map in the order of the ids: one registered as
// both title and body is found under body. An id is looked up directly.
FontManager::Formats::const_iterator FontManager::find(const IdOrFormat& which) const {
    if (const auto* format = std::get_if<Format>(&which)) {
        return std::ranges::find(_registeredFormats, *format, &Formats::value_type::second);
    }
    return _registeredFormats.find(std::get<std::string_view>(which));
}

// Returns a copy, so what a caller does with it cannot alter the registered format.
TextFormat FontManager::formatFor(const TextField& field, const std::optional<IdOrFormat>& which) const {
    if (!which) {
        return field.defaultTextFormat();
    }
    const auto format = getRegisteredFormat(*which);
    if (!format) {
        throw ArgumentError("The requested format is not registered");
    }
    return *format;
}

} // namespace zorbel::assets
