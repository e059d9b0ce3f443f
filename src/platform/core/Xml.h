// An XML element.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorbel::platform {

/// A cheap handle: copies refer to the same element, and keep it alive without its document.
/// A missing element is a null handle that reads as empty, so `xml.child("a").child("b").attribute("c")` is safe.
class Xml {
public:
    struct Attribute {
        std::string name;
        std::string value;
    };

    Xml() = default;

    /// A new, empty element.
    static Xml element(std::string name);
    /// The root element. Comments, processing instructions and the white space around text are dropped.
    /// Throws an `Error` with the line and the reason when the text is malformed.
    static Xml parse(std::string_view text);

    explicit operator bool() const { return _node != nullptr; }
    /// Whether both refer to the same element.
    bool operator==(const Xml&) const = default;

    [[nodiscard]] const std::string& name() const;
    /// The line of the parsed text on which the element begins; 0 for one made by code.
    [[nodiscard]] int line() const;
    /// The element's own text and CDATA, without its children's.
    [[nodiscard]] const std::string& text() const;

    [[nodiscard]] bool hasAttribute(std::string_view name) const;
    /// The attribute's value; empty when there is none.
    [[nodiscard]] const std::string& attribute(std::string_view name) const;
    [[nodiscard]] const std::vector<Attribute>& attributes() const;

    /// The first child element of that name.
    [[nodiscard]] Xml child(std::string_view name) const;
    [[nodiscard]] std::vector<Xml> children() const;
    /// The elements at a path of child names such as "duck" or "ducks/duck", in document order.
    [[nodiscard]] std::vector<Xml> children(std::string_view path) const;
    /// The elements below this one in document order: those of that name, or all.
    [[nodiscard]] std::vector<Xml> descendants(std::string_view name = {}) const;

    Xml& setAttribute(std::string_view name, std::string value);
    Xml& setText(std::string text);
    Xml& appendChild(Xml child);

    /// A deep copy.
    [[nodiscard]] Xml copy() const;
    /// The element as markup.
    [[nodiscard]] std::string toXmlString() const;
    /// The markup of what is inside the element, text and children in their order.
    [[nodiscard]] std::string innerXml() const;

private:
    struct Node;
    class Reader;

    [[nodiscard]] const Node& node() const;
    Node& nodeToChange();

    std::shared_ptr<Node> _node;
};

/// The text with the characters that mean something in markup written as entities.
[[nodiscard]] std::string escapeXml(std::string_view text);

} // namespace zorbel::platform
