// What an element parser reads: an element of an actions file, or the same given by code.
#pragma once

#include "actions/easing/Easing.h"
#include "platform/core/Value.h"
#include "platform/core/Xml.h"

namespace zorbel::platform {
class DisplayObject;
}

namespace zorbel::actions {

class ActionXMLParser;

/// An action described by code.
struct InitObject {
    /// The element's attributes. A list of dictionaries stands for child elements, as "point" does for a curve.
    platform::Dictionary fields;
    Ref<platform::DisplayObject> target;
    /// Stands in for the field "easing".
    Easing easing = nullptr;
};

class ActionDescription {
public:
    ActionDescription(platform::Xml element) : _element(std::move(element)) {}
    ActionDescription(const InitObject& object);

    [[nodiscard]] const platform::Xml& element() const { return _element; }
    [[nodiscard]] bool isInitObject() const { return _isInitObject; }

    /// The attribute's text; empty when there is none.
    [[nodiscard]] const std::string& text(std::string_view name) const { return _element.attribute(name); }
    /// The number that the attribute begins with, NaN when it begins with none, and the fallback when it is empty.
    [[nodiscard]] double number(std::string_view name, double fallback) const;
    [[nodiscard]] bool flag(std::string_view name) const { return text(name) == "true"; }

    /// The first of "id", "ID", "iD" and "Id" that is not empty.
    [[nodiscard]] std::string id() const;
    /// 1 when absent; 0, which is endless, when it is no number.
    [[nodiscard]] int loops() const;
    /// Null when the target is to be looked up at the start. Throws when its path leads nowhere.
    [[nodiscard]] Ref<platform::DisplayObject> target(const ActionXMLParser& parser) const;
    /// Null when the action is to keep its default.
    [[nodiscard]] Easing easing(const ActionXMLParser& parser) const;

private:
    platform::Xml _element;
    Ref<platform::DisplayObject> _target;
    Easing _easing = nullptr;
    bool _isInitObject = false;
};

} // namespace zorbel::actions
