/*
 * Turns XML text into a tree of shared nodes, and reads, changes and writes that tree. The
 * parser's document lives only as long as the reading: each element is copied out of it, with its
 * line, attributes and text. An element keeps its own text in one string and its children in a
 * list, and a second list holds the text offset at which each child stands. Reading, appending and
 * setting text all keep these lists in step, and the writer relies on them to weave text and
 * children together again. Reads of a null handle fall back on one shared empty node, while
 * changes to it throw.
 */
#include "platform/core/Xml.h"

#include "platform/core/Errors.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <fmt/core.h>
#include <pugixml.hpp>

namespace zorbel::platform {

// The lists `children` and `textBefore` have the same length, and the offsets never fall from one
// child to the next nor pass the end of `text`.
struct Xml::Node {
    std::string name;
    int line = 0;
    std::string text;
    std::vector<Attribute> attributes;
    std::vector<Xml> children;
    /// For each child, how much of the text stands before it.
    std::vector<std::size_t> textBefore;
};

/// Copies the parser's tree into ours, counting lines on the way.
class Xml::Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    // The document dies on return, which is fine because convert() copies names, values and text
    // into nodes of our own.
    Xml read() {
        pugi::xml_document document;
        const auto result = document.load_buffer(_text.data(), _text.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!result) {
            fail(result.offset, result.description());
        }
        return convert(document.document_element(), 0);
    }

private:
    static constexpr int MAX_DEPTH = 128;

    Xml convert(const pugi::xml_node& source, int depth) {
        // The root has depth 0, so 129 nested levels pass and the 130th fails. The limit also
        // bounds the recursion of copy(), descendants() and toXmlString() on a parsed tree.
        if (depth > MAX_DEPTH) {
            fail(source.offset_debug(), "Nested too deeply");
        }
        Xml element = Xml::element(source.name());
        Node& node = *element._node;
        node.line = lineAt(source.offset_debug());
        for (const auto& attribute : source.attributes()) {
            node.attributes.push_back({attribute.name(), attribute.value()});
        }
        for (const auto& child : source.children()) {
            if (child.type() == pugi::node_element) {
                // Appending notes how much text has been gathered so far, so children and text
                // have to be taken in document order.
                element.appendChild(convert(child, depth + 1));
            } else {
                // CDATA is kept to the letter, its outer white space included.
                node.text += child.type() == pugi::node_cdata ? child.value() : plainText(child);
            }
        }
        return element;
    }

    /// White space is kept only where it parts the text from an element, as in "a <b>bold</b> word".
    static std::string_view plainText(const pugi::xml_node& piece) {
        // In "<p> a <b/> c </p>" the first piece becomes "a " and the second " c": only the side
        // next to an element keeps its space. The trimmed view must point into the same characters
        // as the whole one, since the result may begin in one and end in the other.
        const std::string_view whole = piece.value();
        const auto trimmed = trim(whole);
        if (trimmed.empty()) { // white space written as entities
            return whole;
        }
        return {piece.previous_sibling().type() == pugi::node_element ? whole.begin() : trimmed.begin(),
                piece.next_sibling().type() == pugi::node_element ? whole.end() : trimmed.end()};
    }

    /// Offsets must be asked for in rising order.
    int lineAt(std::ptrdiff_t offset) {
        const auto end = std::clamp(offset, _counted, std::ssize(_text));
        _line += static_cast<int>(std::count(_text.begin() + _counted, _text.begin() + end, '\n'));
        _counted = end;
        return _line;
    }

    [[noreturn]] void fail(std::ptrdiff_t offset, std::string_view reason) {
        throw Error(fmt::format("Malformed XML in line {}: {}", lineAt(offset), reason));
    }

    std::string_view _text;
    std::ptrdiff_t _counted = 0;
    int _line = 1;
};

Xml Xml::element(std::string name) {
    Xml made;
    made._node = std::make_shared<Node>();
    made._node->name = std::move(name);
    return made;
}

Xml Xml::parse(std::string_view text) {
    return Reader(text).read();
}

// The static node outlives every caller, so the references that name(), text() and attributes()
// return for a missing element stay valid.
const Xml::Node& Xml::node() const {
    static const Node missing;
    return _node ? *_node : missing;
}

Xml::Node& Xml::nodeToChange() {
    return _node ? *_node : throw IllegalOperationError("A missing XML element cannot be changed");
}

const std::string& Xml::name() const {
    return node().name;
}

int Xml::line() const {
    return node().line;
}

const std::string& Xml::text() const {
    return node().text;
}

bool Xml::hasAttribute(std::string_view name) const {
    // Both calls of attributes() give the same list by reference, so the iterators can be
    // compared.
    return std::ranges::find(attributes(), name, &Attribute::name) != attributes().end();
}

const std::string& Xml::attribute(std::string_view name) const {
    static const std::string missing;
    const auto found = std::ranges::find(attributes(), name, &Attribute::name);
    return found == attributes().end() ? missing : found->value;
}

const std::vector<Xml::Attribute>& Xml::attributes() const {
    return node().attributes;
}

Xml Xml::child(std::string_view name) const {
    // This has to go through node(), as children() returns a new list each time and iterators of
    // two lists must not be compared.
    const auto found = std::ranges::find(node().children, name, &Xml::name);
    return found == node().children.end() ? Xml() : *found;
}

std::vector<Xml> Xml::children() const {
    return node().children;
}

// Each step replaces the elements found by their matching children. For "ducks/duck" the first
// round gathers every "ducks" child and the second the "duck" children of all of those. A step
// without a match leaves nothing for the next ones.
std::vector<Xml> Xml::children(std::string_view path) const {
    std::vector<Xml> found{*this};
    for (const auto& step : split(path, "/")) {
        std::vector<Xml> below;
        for (const auto& parent : found) {
            std::ranges::copy_if(parent.node().children, std::back_inserter(below),
                                 [&](const Xml& child) { return child.name() == step; });
        }
        found = std::move(below);
    }
    return found;
}

// An element comes before those inside it, and the search also goes on below a match, so nested
// elements of the same name are all found.
std::vector<Xml> Xml::descendants(std::string_view name) const {
    std::vector<Xml> found;
    for (const auto& child : node().children) {
        if (name.empty() || child.name() == name) {
            found.push_back(child);
        }
        std::ranges::move(child.descendants(name), std::back_inserter(found));
    }
    return found;
}

// A known attribute keeps its place in the list, and a new one goes to the end. The change shows
// through every handle to this element.
Xml& Xml::setAttribute(std::string_view name, std::string value) {
    auto& known = nodeToChange().attributes;
    if (const auto found = std::ranges::find(known, name, &Attribute::name); found != known.end()) {
        found->value = std::move(value);
    } else {
        known.push_back({std::string(name), std::move(value)});
    }
    return *this;
}

Xml& Xml::setText(std::string text) {
    Node& changed = nodeToChange();
    changed.text = std::move(text);
    // The old offsets mean nothing in the new text and could lie beyond its end. All children now
    // follow the text: "a <b/> word" set to "new" is written as "new<b/>".
    std::ranges::fill(changed.textBefore, changed.text.size());
    return *this;
}

// The child is shared, not copied, so later changes to it through another handle show up here too.
Xml& Xml::appendChild(Xml child) {
    Node& changed = nodeToChange();
    changed.children.push_back(std::move(child));
    changed.textBefore.push_back(changed.text.size());
    return *this;
}

Xml Xml::copy() const {
    Xml made;
    if (_node) {
        // Copying the node copies only handles to the same children, so the next step replaces
        // each one by a deep copy.
        made._node = std::make_shared<Node>(*_node);
        std::ranges::transform(_node->children, made._node->children.begin(), &Xml::copy);
    }
    return made;
}

std::string Xml::toXmlString() const {
    if (!_node) {
        return {};
    }
    std::string opening = name();
    for (const auto& [attributeName, value] : attributes()) {
        opening += fmt::format(" {}=\"{}\"", attributeName, escapeXml(value));
    }
    const std::string inner = innerXml();
    // An element with neither text nor child markup closes itself, as in "<a/>".
    return inner.empty() ? fmt::format("<{}/>", opening) : fmt::format("<{}>{}</{}>", opening, inner, name());
}

// For "a <b>bold</b> word" the own text is "a  word" and the child stands at offset 2. So "a " is
// written first, then the child, then " word" from offset 2 on.
std::string Xml::innerXml() const {
    const std::string_view ownText = text();
    std::string markup;
    std::size_t written = 0;
    for (std::size_t index = 0; index < node().children.size(); ++index) {
        markup += escapeXml(ownText.substr(written, node().textBefore[index] - written));
        markup += node().children[index].toXmlString();
        written = node().textBefore[index];
    }
    return markup + escapeXml(ownText.substr(written));
}

// The text is read once, character by character, so the ampersand of an inserted entity is not
// escaped again. Apostrophes pass unchanged, which suits toXmlString() because it puts values in
// double quotes.
std::string escapeXml(std::string_view text) {
    std::string escaped;
    for (const char character : text) {
        switch (character) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += character;
        }
    }
    return escaped;
}

} // namespace zorbel::platform
