/*
 * Reads the XML of a packed movie into a Movie, and refuses faulty input with an Error that starts
 * with the element's line. MovieReader::read first records the drawings and symbols by name and
 * only then reads the symbols' contents, so a symbol may place one that is declared further down.
 * From there resolve, readSymbol and readContent call each other down the tree of placed symbols.
 * Each Entry keeps its finished symbol along with its nesting and object count, which its parents
 * add to their own and hold against the limits.
 */
#include "platform/core/Errors.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/core/Xml.h"
#include "platform/movie/Movie.h"
#include "platform/render/Picture.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <glib.h>
#include <map>

namespace zorbel::platform {
namespace {

constexpr int MAX_FRAMES = 100'000;
// Bounds the recursion of resolve too, and with it the stack that a movie can use up.
constexpr int MAX_NESTING = 32;
/// Of all the objects that one instance of a symbol may ever hold.
constexpr int MAX_OBJECTS = 20'000;
constexpr std::size_t MAX_TEXT_BYTES = 10'000;
constexpr double MAX_NUMBER = 1e6;

[[noreturn]] void refuse(const Xml& element, std::string_view reason) {
    throw Error(fmt::format("line {}: {}", element.line(), reason));
}

[[noreturn]] void refuseValue(const Xml& element, std::string_view name, std::string_view expected) {
    refuse(element, fmt::format("{}=\"{}\" must be {}", name, element.attribute(name), expected));
}

const std::string& required(const Xml& element, std::string_view name) {
    // An attribute that is present but empty is refused like a missing one.
    if (element.attribute(name).empty()) {
        refuse(element, fmt::format("<{}> needs the attribute \"{}\"", element.name(), name));
    }
    return element.attribute(name);
}

std::vector<double> numbers(const Xml& element, std::string_view name, std::size_t count) {
    std::vector<double> values;
    for (const auto& word : split(element.attribute(name), " ")) {
        // Repeated spaces leave empty words, which must not count as values.
        if (!word.empty()) {
            values.push_back(toNumber(word));
        }
    }
    // NaN fails the comparison with the limit, so a word that toNumber reads as NaN is refused
    // here, as is an infinity.
    if (values.size() != count ||
        !std::ranges::all_of(values, [](double value) { return std::abs(value) <= MAX_NUMBER; })) {
        refuseValue(element, name, count == 1 ? "a number" : fmt::format("{} numbers", count));
    }
    return values;
}

double number(const Xml& element, std::string_view name, double fallback) {
    return element.hasAttribute(name) ? numbers(element, name, 1).front() : fallback;
}

int frameNumber(const Xml& element, std::string_view name, int last, double fallback = NOT_A_NUMBER) {
    const double frame = number(element, name, fallback);
    // The default fallback is NaN, which passes the first two tests but not the third, as NaN is
    // unequal even to itself. That is how a missing attribute is refused when the caller gives no
    // fallback.
    if (frame < 1 || frame > last || frame != std::floor(frame)) {
        refuseValue(element, name, fmt::format("a whole number from 1 to {}", last));
    }
    return toInt(frame);
}

/// The attribute's place among the words, as a T. The first word is the default.
template <class T>
T choice(const Xml& element, std::string_view name, std::initializer_list<std::string_view> words) {
    // Only a missing attribute gets the default; an empty one is looked up among the words and
    // refused.
    const auto* const word =
        element.hasAttribute(name) ? std::ranges::find(words, element.attribute(name)) : words.begin();
    if (word == words.end()) {
        refuseValue(element, name, "one of " + join({words.begin(), words.end()}, ", "));
    }
    // The index is cast straight to T, so the words must stand in the order of the enum's values:
    // "out" is at index 2, which is Ease::Out. Reordering either one alone would silently change
    // the meaning of movies.
    return static_cast<T>(word - words.begin());
}

bool flag(const Xml& element, std::string_view name) {
    return choice<bool>(element, name, {"false", "true"});
}

/// The key before, with what the element changes.
Key readKey(const Xml& element, Key key, const Symbol* symbol) {
    Pose& pose = key.pose;
    pose.x = number(element, "x", pose.x);
    pose.y = number(element, "y", pose.y);
    // The more specific attribute wins, then scale, then the key before: scale="2" with scaleX="3"
    // gives 3 across and 2 down.
    pose.scaleX = number(element, "scaleX", number(element, "scale", pose.scaleX));
    pose.scaleY = number(element, "scaleY", number(element, "scale", pose.scaleY));
    pose.rotation = number(element, "rotation", pose.rotation);
    pose.alpha = number(element, "alpha", pose.alpha);
    // flag reads a missing attribute as false, which would hide the child at each key that does
    // not mention it.
    pose.visible = element.hasAttribute("visible") ? flag(element, "visible") : pose.visible;
    // Unlike the pose, the ease is not taken over from the key before: without the attribute it is
    // linear again.
    key.ease = choice<Ease>(element, "ease", {"linear", "in", "out", "inout", "back", "hold"});
    if (element.hasAttribute("pose")) {
        // Drawings and texts come with a null symbol, so a pose on them is refused. For a symbol,
        // a number beyond its frames is clamped by findFrame rather than refused.
        const auto frame = symbol ? symbol->findFrame(element.attribute("pose")) : std::nullopt;
        if (!frame) {
            refuseValue(element, "pose", "a label or frame of the placed symbol");
        }
        key.heldFrame = *frame;
    }
    return key;
}

TextTemplate readText(const Xml& element) {
    if (element.text().size() > MAX_TEXT_BYTES) {
        refuse(element, "the text is too long");
    }
    TextTemplate text{.text = element.text()};
    TextFormat& format = text.format;
    format.font = element.hasAttribute("font") ? element.attribute("font") : format.font;
    format.size = number(element, "size", format.size);
    format.leading = number(element, "leading", 0);
    format.bold = flag(element, "bold");
    format.italic = flag(element, "italic");
    format.align = choice<TextAlign>(element, "align", {"left", "center", "right"});
    if (const std::string& color = element.attribute("color"); !color.empty()) {
        // For example, #ff8000 is read as the number 0xff8000. The length is tested first, so a
        // short form such as #f80 is refused.
        const double value = color.size() == 7 && color[0] == '#' ? toNumber("0x" + color.substr(1)) : NOT_A_NUMBER;
        if (std::isnan(value)) {
            refuseValue(element, "color", "#rrggbb");
        }
        format.color = toUint(value);
    }
    text.box.width = number(element, "width", text.box.width);
    text.box.height = number(element, "height", text.box.height);
    text.box.wraps = flag(element, "wrap");
    text.box.shrinksToFit = flag(element, "fit");
    text.box.centersVertically = choice<bool>(element, "valign", {"top", "middle"});
    return text;
}

Movie::FontFile readFont(const Xml& element) {
    std::string data = element.text();
    gsize size = 0;
    // GLib's decoder rejects a text of fewer than two characters. The size then stays 0 and the
    // font has no bytes.
    if (data.size() > 1) {
        g_base64_decode_inplace(data.data(), &size);
    }
    // Decoding overwrites the text from its start, and four characters give at most three bytes,
    // so only the first part of the string is font data.
    return {required(element, "family"), toBytes(std::string_view(data).substr(0, size))};
}

// Serves for one read: the maps are not cleared, so a second document's names would clash with
// those of the first.
class MovieReader {
public:
    Movie read(const Xml& root) {
        if (root.name() != "movie") {
            refuse(root, fmt::format("a movie starts with <movie>, not <{}>", root.name()));
        }
        Movie movie;
        for (const auto& element : root.children()) {
            if (element.name() == "drawing") {
                declare(_drawings, element, "id", readDrawing(element));
            } else if (element.name() == "symbol") {
                declare(_symbols, element, "name", Entry{element});
            } else if (element.name() == "font") {
                movie.fonts.push_back(readFont(element));
            } else {
                refuse(element, fmt::format("<{}> does not belong in a packed movie", element.name()));
            }
        }
        // Walks the document again, so that the movie's symbols keep its order instead of the
        // map's order by name. Those already read as someone's child come straight from their
        // entries.
        for (const auto& element : root.children("symbol")) {
            movie.symbols.push_back(resolve(element, "name", 0).symbol);
        }
        if (root.hasAttribute("root")) {
            movie.root = resolve(root, "root", 0).symbol;
        }
        return movie;
    }

private:
    // The symbol stays null until it is read to its end. Nesting counts the levels from this
    // symbol down, and objects counts one instance with its contents, both including the symbol
    // itself. A symbol with a drawing and a text has 3 objects; one that places it twice has 1 + 3
    // + 3 = 7 and a nesting of 2.
    struct Entry {
        Xml element;
        Ref<const Symbol> symbol;
        bool begun = false;
        int nesting = 1;
        int objects = 1;
    };

    template <class T>
    static void declare(std::map<std::string, T>& known, const Xml& element, std::string_view name, T value) {
        if (!known.try_emplace(required(element, name), std::move(value)).second) {
            refuse(element, fmt::format("there is a {} \"{}\" already", element.name(), element.attribute(name)));
        }
    }

    template <class T>
    static T& lookUp(std::map<std::string, T>& known, const Xml& element, std::string_view name) {
        const auto found = known.find(required(element, name));
        if (found == known.end()) {
            refuse(element, fmt::format("the {} \"{}\" does not exist", name, element.attribute(name)));
        }
        return found->second;
    }

    static Ref<const Picture> readDrawing(const Xml& element) {
        try {
            return makeSvgPicture(element.text());
        } catch (const Error& error) {
            refuse(element, fmt::format("the drawing \"{}\" is faulty: {}", element.attribute("id"), error.what()));
        }
    }

    /// The symbol that the attribute names, read if need be.
    const Entry& resolve(const Xml& element, std::string_view name, int depth) {
        // The reference survives the recursion below, since nothing is added to the map once the
        // symbols are being read.
        Entry& entry = lookUp(_symbols, element, name);
        // An unread symbol counts as at least one level, which stops the descent at depth 32. A
        // finished one counts in full, so a symbol of 10 levels is refused at depth 23 even though
        // it is not read again.
        if (depth + entry.nesting > MAX_NESTING) {
            refuse(element, fmt::format("symbols are nested more than {} deep", MAX_NESTING));
        }
        if (!entry.symbol) {
            // Begun but still null means that the symbol is being read further up the call stack,
            // as when A places B and B places A.
            if (std::exchange(entry.begun, true)) {
                refuse(element, fmt::format("the symbol \"{}\" contains itself", element.attribute(name)));
            }
            entry.symbol = readSymbol(entry, depth);
        }
        return entry;
    }

    Ref<const Symbol> readSymbol(Entry& entry, int depth) {
        // The frame count is settled before the children are read, as their frames are checked
        // against it.
        Symbol symbol{.name = entry.element.attribute("name"),
                      .frames = frameNumber(entry.element, "frames", MAX_FRAMES, 1),
                      .exported = flag(entry.element, "export")};
        for (const auto& element : entry.element.children()) {
            const std::string& kind = element.name();
            if (kind == "label") {
                symbol.labels.push_back({required(element, "name"), frameNumber(element, "frame", symbol.frames)});
            } else if (kind == "stop") {
                symbol.stops.push_back(frameNumber(element, "frame", symbol.frames));
            } else if (kind == "event") {
                symbol.events.push_back({frameNumber(element, "frame", symbol.frames), required(element, "type")});
            } else if (kind == "place" || kind == "text") {
                symbol.placements.push_back(readPlacement(element, readContent(element, entry, depth), symbol.frames));
            } else {
                refuse(element, fmt::format("<{}> does not belong in <symbol>", kind));
            }
            // Tested after each child, so the sum cannot overflow: parent and child have each
            // passed with at most 20,000 before they are added. It also stops doubling. If each
            // symbol places the one before twice, starting from an empty one, the 14th holds
            // 16,383 objects and the 15th, with 32,767, is refused.
            if (entry.objects > MAX_OBJECTS) {
                refuse(element, fmt::format("the symbol \"{}\" holds more than {} objects", symbol.name, MAX_OBJECTS));
            }
        }
        // Labels on the same frame keep the order of the document.
        std::ranges::stable_sort(symbol.labels, {}, &FrameLabel::frame);
        return create<Symbol>(std::move(symbol));
    }

    // Fills in the content alone, and adds its cost to the parent's entry; readPlacement sets the
    // rest.
    Placement readContent(const Xml& element, Entry& parent, int depth) {
        if (element.name() == "text") {
            ++parent.objects;
            return {readText(element)};
        }
        // A drawing takes precedence when both attributes are given. With neither, the lookup of
        // the symbol refuses the element.
        if (element.hasAttribute("drawing")) {
            ++parent.objects;
            return {lookUp(_drawings, element, "drawing")};
        }
        const Entry& child = resolve(element, "symbol", depth + 1);
        parent.objects += child.objects;
        parent.nesting = std::max(parent.nesting, child.nesting + 1);
        return {child.symbol};
    }

    static Placement readPlacement(const Xml& element, Placement placement, int frames) {
        const auto* const placed = std::get_if<Ref<const Symbol>>(&placement.content);
        const Symbol* const symbol = placed ? placed->get() : nullptr;
        placement.name = element.attribute("name");
        placement.from = frameNumber(element, "from", frames, 1);
        placement.to = frameNumber(element, "to", frames, frames);
        // The attribute is read first, so a bad value is refused even on a drawing or text, where
        // following has no effect.
        placement.follows = flag(element, "follow") && symbol;
        placement.hitByBox = choice<bool>(element, "hit", {"shape", "box"});
        if (element.hasAttribute("pivot")) {
            const auto pivot = numbers(element, "pivot", 2);
            placement.pivot = {pivot[0], pivot[1]};
        }
        if (element.hasAttribute("clip")) {
            const auto clip = numbers(element, "clip", 4);
            placement.clip = {clip[0], clip[1], clip[2], clip[3]};
        }
        placement.placed = readKey(element, {}, symbol);
        auto& keys = placement.keys;
        for (const auto& child : element.children("key")) {
            // Each key starts as a copy of the one before: after a key with x="10", one that gives
            // just a rotation still has x at 10.
            Key key = readKey(child, keys.empty() ? placement.placed : keys.back(), symbol);
            // Must follow readKey, whose result still carries the frame of the key it was copied
            // from.
            key.frame = frameNumber(child, "frame", frames);
            // Placement::at finds its key by binary search, which needs sorted frames.
            if (!keys.empty() && key.frame <= keys.back().frame) {
                refuse(child, "keys must be in the order of their frames");
            }
            keys.push_back(key);
        }
        return placement;
    }

    // Drawings and symbols have separate maps, so one of each may share a name.
    std::map<std::string, Ref<const Picture>> _drawings;
    std::map<std::string, Entry> _symbols;
};

} // namespace

Movie Movie::parse(std::string_view text) {
    return MovieReader().read(Xml::parse(text));
}

} // namespace zorbel::platform
