/*
 * Looks up a parser for each element's name, runs it, and keeps the actions made. An element
 * passes through processNode, which adds its place to an error, and createAction, which picks the
 * parser; a group's parser calls back into processChildren, so nesting is handled by recursion.
 * References by id search the list of finished actions, so an action must be finished before
 * another can refer to it.
 */
#include "actions/parser/ActionXMLParser.h"

#include "actions/core/AbstractAction.h"
#include "actions/parser/ActionDescription.h"
#include "platform/core/Errors.h"

#include <algorithm>
#include <fmt/core.h>

namespace zorbel::actions {

using namespace platform;

namespace {

[[noreturn]] void refuseUnknown(std::string_view name) {
    throw Error(fmt::format("Unknown action type[{}]!", name));
}

// The parser is taken by value because its function may register or unregister others, which can
// move or erase the entry in the list.
Ref<IAction> makeCustomAction(CustomParser custom, const Xml& element, ActionXMLParser& parser) {
    try {
        return custom.makeAction(element, parser);
    } catch (const std::exception& error) {
        throw ArgumentError(fmt::format("The class reference must be either derived from AbstractParseXML or contain "
                                        "the \"old\" public static function \"parseFromXML\"! ({})",
                                        error.what()));
    }
}

} // namespace

void ActionXMLParser::parseXML(const Xml& actions) {
    processChildren(actions);
}

std::vector<Ref<IAction>> ActionXMLParser::processChildren(const Xml& parent) {
    // Loose text is refused before any child is parsed: the text foo gives "Unknown action
    // type[foo]!".
    if (!parent.text().empty()) {
        refuseUnknown(parent.text());
    }
    std::vector<Ref<IAction>> actions;
    for (const auto& child : parent.children()) {
        if (auto action = processNode(child)) {
            actions.push_back(std::move(action));
        }
    }
    return actions;
}

Ref<IAction> ActionXMLParser::processNode(const Xml& element) {
    try {
        return createAction(element);
    } catch (const Error& error) {
        throw ArgumentError(fmt::format("{} In <{}> [{}], line {}.", error.what(), element.name(),
                                        ActionDescription(element).id(), element.line()));
    }
}

Ref<IAction> ActionXMLParser::createAction(const Xml& element) {
    Ref<IAction> action;
    const auto custom = std::ranges::find(_customParsers, element.name(), &CustomParser::name);
    if (const auto* const standard = ElementParser::findDefault(element.name())) {
        action = standard->makeAction(element, *this);
    } else if (custom != _customParsers.end()) {
        action = makeCustomAction(*custom, element, *this);
    } else if (element.name() == "doAction") {
        // Returns early, since the action found is in the list already and would otherwise be
        // added a second time.
        return findAction(element.attribute("id"));
    } else {
        refuseUnknown(element.name());
    }
    if (action) {
        // Added only after its nested elements, so a group cannot find itself by id while it is
        // being parsed.
        _actions.push_back(action);
    }
    return action;
}

Ref<IAction> ActionXMLParser::findAction(std::string_view id) const {
    const auto found = std::ranges::find(_actions, id, &IAction::getID);
    return found == _actions.end() ? nullptr : *found;
}

void ActionXMLParser::registerCustomParseXML(const CustomParser& parser) {
    // Only a view of the name is stored, so its characters must outlive the registration.
    if (std::ranges::find(_customParsers, parser.name, &CustomParser::name) == _customParsers.end()) {
        _customParsers.push_back(parser);
    }
}

void ActionXMLParser::unregisterCustomParseXML(const CustomParser& parser) {
    std::erase_if(_customParsers, [&](const CustomParser& known) { return known.name == parser.name; });
}

void ActionXMLParser::addDestroyable(const Ref<IDestroy>& object) {
    if (object && std::ranges::find(_destroyables, object) == _destroyables.end()) {
        _destroyables.push_back(object);
    }
}

void ActionXMLParser::removeDestroyable(const Ref<IDestroy>& object) {
    std::erase(_destroyables, object);
}

void ActionXMLParser::destroy() {
    // Keeps the parser alive should a call below drop the last other reference to it.
    const auto pinned = refTo(this);
    // The list is emptied first, so an object that calls removeDestroyable while it is destroyed
    // does not change the list being walked.
    std::ranges::for_each(std::exchange(_destroyables, {}), &IDestroy::destroy);
    std::ranges::for_each(std::exchange(_actions, {}), &IAction::destroy);
    _customParsers.clear();
    // The enqueuer stays, for an owner that releases it after the parser.
    _defaults = {.soundEnqueuer = _defaults.soundEnqueuer};
}

} // namespace zorbel::actions
