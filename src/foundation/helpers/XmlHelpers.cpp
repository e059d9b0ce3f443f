/*
 * Turns an element tree into nested dynamic values and picks elements out of a tree by path or
 * attribute. `xml2Obj` calls itself for each child and leaves it to `addToGroup` and `groupOf` to
 * gather children that share a name. The extractors build on one another: the searches by several
 * names and by value both go through `extractDescendantsByAttName`. Nothing is kept between calls.
 */
#include "foundation/helpers/XmlHelpers.h"

#include "platform/core/Numbers.h"

#include <cmath>
#include <set>

namespace zorbel::foundation::XmlHelpers {

using namespace platform;

namespace {

// The text must survive the trip to a number and back, so "42" becomes 42 while "007" stays a
// text, since 7 is written "7". Beyond 2^53 a double can't hold every integer, and NaN fails the
// first comparison, so both stay texts too.
Value attributeValue(const std::string& text) {
    constexpr double LARGEST_EXACT = 0x1p53;
    const double number = toNumber(text);
    const bool isPlainInteger =
        std::abs(number) <= LARGEST_EXACT && std::trunc(number) == number && toText(number) == text;
    return isPlainInteger ? Value(number) : Value(text);
}

// The group's own type, fixed by `groupOf`, decides how a record is added. In a dictionary a later
// record with the same id replaces the earlier one, and records without an id share the key
// "undefined". This branch needs a record that is itself a dictionary.
void addToGroup(Value& group, Value record) {
    if (auto* list = group.getIf<Array>()) {
        list->push_back(std::move(record));
        return;
    }
    const auto* id = record.getIf<Dictionary>()->find("id");
    const std::string key = id ? id->toText() : "undefined";
    group[key] = std::move(record);
}

Value groupOf(Value first) {
    Value group = first.get("id").isNull() ? Value(Array()) : Value(Dictionary());
    addToGroup(group, std::move(first));
    return group;
}

} // namespace

Dictionary xml2Obj(const Xml& element) {
    Dictionary object;
    for (const auto& [name, text] : element.attributes()) {
        object[name] = attributeValue(text);
    }
    // Names whose member is already a group. The set is needed because a lone child and a group
    // keyed by id are both dictionaries. With three `item` children without ids, the first is
    // stored as it is, the second wraps it in an array and joins it, and the third is only
    // appended.
    std::set<std::string> grouped;
    for (const auto& child : element.children()) {
        auto& member = object[child.name()];
        // Attributes were stored first under the same names, so a truthy attribute counts as the
        // first record here, and any other is replaced by the child.
        if (!member.isTruthy()) {
            member = xml2Obj(child);
            continue;
        }
        if (grouped.insert(child.name()).second) {
            member = groupOf(std::move(member));
        }
        addToGroup(member, xml2Obj(child));
    }
    return object;
}

Dictionary getAttVals(const Xml& element) {
    Dictionary values;
    for (const auto& [name, text] : element.attributes()) {
        values[name] = text;
    }
    return values;
}

std::vector<std::string> getAttValsArr(const Xml& element, const std::vector<std::string>& names) {
    std::vector<std::string> values;
    values.reserve(names.size());
    for (const auto& name : names) {
        values.push_back(element.hasAttribute(name) ? element.attribute(name) : "undefined");
    }
    return values;
}

std::vector<Xml> extractAllElemByPath(const Xml& element, std::string_view last, std::vector<std::string> names) {
    if (!last.empty()) {
        names.emplace_back(last);
    }
    // The search starts from the element itself, so an empty path returns just that element. Each
    // name then swaps the list for the matching children, and one name without a match leaves it
    // empty to the end.
    std::vector<Xml> found{element};
    for (const auto& name : names) {
        for (const auto& parent : std::exchange(found, {})) {
            const auto children = parent.children(name);
            found.insert(found.end(), children.begin(), children.end());
        }
    }
    return found;
}

std::vector<Xml> extractDescendantsByAttName(const Xml& element, std::string_view name) {
    auto found = element.descendants();
    std::erase_if(found, [&](const Xml& each) { return !each.hasAttribute(name); });
    return found;
}

std::vector<Xml> extractDescendantsByAttNameS(const Xml& element, const std::vector<std::string>& names) {
    std::vector<Xml> result;
    auto roots = element.children();
    for (const auto& name : names) {
        if (name.empty()) {
            break;
        }
        // A root may carry the name itself, so it is tested apart from what lies below it.
        for (const auto& root : roots) {
            if (root.hasAttribute(name)) {
                result.push_back(root);
            }
            const auto below = extractDescendantsByAttName(root, name);
            result.insert(result.end(), below.begin(), below.end());
        }
        // The next name is looked for from everything gathered so far.
        roots = result;
    }
    return result;
}

std::optional<std::vector<Xml>> extractDescendantsByAttVal(const Xml& element, std::string_view value) {
    for (const auto& descendant : element.descendants()) {
        for (const auto& attribute : descendant.attributes()) {
            if (attribute.value == value) {
                // The first attribute to hold the value settles the name for the whole search. If
                // "7" is first met in `id`, an element with only `count="7"` is left out.
                auto found = extractDescendantsByAttName(element, attribute.name);
                std::erase_if(found, [&](const Xml& each) { return each.attribute(attribute.name) != value; });
                return found;
            }
        }
    }
    return std::nullopt;
}

} // namespace zorbel::foundation::XmlHelpers
