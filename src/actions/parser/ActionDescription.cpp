/*
 * Gives element parsers one way to read an action, whether it came from XML or from code. Fields
 * given by code are turned into an element first, so the attribute readers serve both. The target
 * and the easing of an init object are kept beside the element, and target() and easing() look at
 * them before the attributes.
 */
#include "actions/parser/ActionDescription.h"

#include "actions/parser/ActionXMLParser.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "platform/display/MovieClip.h"

namespace zorbel::actions {

using namespace platform;

namespace {

Xml toElement(std::string name, const Dictionary& fields) {
    auto element = Xml::element(std::move(name));
    for (const auto& [key, value] : fields) {
        // Tells whether the value was a dictionary, so that a single one becomes a child and not
        // an attribute as well.
        const auto addChild = [&, &childName = key](const Value& candidate) {
            const auto* const record = candidate.getIf<Dictionary>();
            if (record) {
                element.appendChild(toElement(childName, *record));
            }
            return record != nullptr;
        };
        // A "point" list of two dictionaries becomes two "point" children, in the list's order.
        for (const auto& entry : value.elements()) {
            addChild(entry);
        }
        // A null field leaves no attribute, so readers such as number() use their fallback.
        if (!addChild(value) && !value.isNull()) {
            element.setAttribute(key, value.toText());
        }
    }
    return element;
}

} // namespace

ActionDescription::ActionDescription(const InitObject& object)
    : _element(toElement("action", object.fields)), _target(object.target), _easing(object.easing),
      _isInitObject(true) {}

double ActionDescription::number(std::string_view name, double fallback) const {
    return text(name).empty() ? fallback : parseFloat(text(name));
}

std::string ActionDescription::id() const {
    for (const auto* const spelling : {"id", "ID", "iD", "Id"}) {
        if (!text(spelling).empty()) {
            return text(spelling);
        }
    }
    return {};
}

int ActionDescription::loops() const {
    return toInt(number("loops", 1));
}

Ref<DisplayObject> ActionDescription::target(const ActionXMLParser& parser) const {
    if (_isInitObject) {
        return _target;
    }
    // Tested before parseOnStart, so "__base" resolves at once even when that flag is set.
    if (text("target") == "__base") {
        return parser.baseMC();
    }
    if (flag("parseOnStart") || text("parseOnStart") == "always") {
        return nullptr;
    }
    return refCast<MovieClip>(foundation::MovieClipHelpers::extract(parser.baseMC(), text("target")));
}

Easing ActionDescription::easing(const ActionXMLParser& parser) const {
    // An easing given by code wins over the name. A name of fewer than two characters counts as
    // none.
    if (_easing || text("easing").size() < 2 || !parser.mainApplicationDomain()) {
        return _easing;
    }
    const auto found = easing::find(text("easing"));
    if (!found) {
        trace("Could not set easing function !");
    }
    return found;
}

} // namespace zorbel::actions
