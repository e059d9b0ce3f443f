// Turns XML into dynamic values, and finds elements by their attributes.
#pragma once

#include "platform/core/Value.h"
#include "platform/core/Xml.h"

#include <optional>

namespace zorbel::foundation::XmlHelpers {

/// The element's attributes and children as members; text content is left out. An attribute that is a plainly written
/// integer becomes a number. One child of a name gives a dictionary of its own members; several give an array of
/// those, or, when the first has an `id`, a dictionary of them by id.
[[nodiscard]] platform::Dictionary xml2Obj(const platform::Xml& element);

/// The attributes, as texts.
[[nodiscard]] platform::Dictionary getAttVals(const platform::Xml& element);
/// The named attributes; "undefined" for one that is missing.
[[nodiscard]] std::vector<std::string> getAttValsArr(const platform::Xml& element,
                                                     const std::vector<std::string>& names);

// What these find stays in its document.

/// The elements at the path `names`, followed by `last` unless that is empty.
[[nodiscard]] std::vector<platform::Xml> extractAllElemByPath(const platform::Xml& element, std::string_view last = {},
                                                              std::vector<std::string> names = {});
[[nodiscard]] std::vector<platform::Xml> extractDescendantsByAttName(const platform::Xml& element,
                                                                     std::string_view name);
/// The descendants that carry the first name, then, for each further name, those in or below the result so far that
/// carry it. An empty name ends the search.
[[nodiscard]] std::vector<platform::Xml> extractDescendantsByAttNameS(const platform::Xml& element,
                                                                      const std::vector<std::string>& names);
/// The descendants that have this value in the attribute in which it is first met; none when it is never met.
[[nodiscard]] std::optional<std::vector<platform::Xml>> extractDescendantsByAttVal(const platform::Xml& element,
                                                                                   std::string_view value);

} // namespace zorbel::foundation::XmlHelpers
