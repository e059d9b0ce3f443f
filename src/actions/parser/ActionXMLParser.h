// Turns the elements of the action language (docs/actions.md) into actions.
#pragma once

#include "actions/core/ActionEvent.h"
#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Xml.h"

namespace zorbel::platform {
class ApplicationDomain;
class MovieClip;
} // namespace zorbel::platform

namespace zorbel::sound {
class SoundEnqueuer;
class SoundManager;
class SoundSyncManager;
} // namespace zorbel::sound

namespace zorbel::actions {

class ActionDescription;
class ActionXMLParser;

/// What the actions of one file are bound to.
struct ActionDefaults {
    /// Target paths begin here.
    Ref<platform::MovieClip> baseClip;
    Ref<sound::SoundManager> soundManager;
    /// Without one, "easing" attributes are ignored.
    Ref<platform::ApplicationDomain> applicationDomain;
    Ref<sound::SoundEnqueuer> soundEnqueuer;
    Ref<sound::SoundSyncManager> soundSyncManager;
};

/// An element's name, and the function that makes its action or gives null.
struct ElementParser {
    std::string_view name;
    Ref<IAction> (*makeAction)(const ActionDescription&, ActionXMLParser&) = nullptr;

    /// The parser of a class that has a static `PARSER_ID` and a static `parseFromXML`.
    template <class Action>
    static constexpr ElementParser of() {
        return {Action::PARSER_ID, Action::parseFromXML};
    }

    /// The language's own parser for the element of that name, or null.
    [[nodiscard]] static const ElementParser* findDefault(std::string_view elementName);
};

using CustomParser = ElementParser;

/// Owns the actions that it makes, and destroys them with itself.
class ActionXMLParser : public virtual foundation::IDestroy {
public:
    explicit ActionXMLParser(ActionDefaults defaults) : _defaults(std::move(defaults)) {}

    /// Parses every child. An error names the elements at fault; the actions finished before it are kept.
    void parseXML(const platform::Xml& actions);
    /// The actions of an element's children, less the references that find nothing.
    std::vector<Ref<IAction>> processChildren(const platform::Xml& parent);
    /// The action that an element describes or, for "doAction", refers to; null when it refers to none.
    Ref<IAction> processNode(const platform::Xml& element);

    /// The first action of that id to have been finished.
    [[nodiscard]] Ref<IAction> findAction(std::string_view id) const;
    /// Every action made, items before their group.
    [[nodiscard]] std::vector<Ref<IAction>> getActions() const { return _actions; }

    /// The first parser of a name stays; the language's own names cannot be taken over.
    void registerCustomParseXML(const CustomParser& parser);
    void unregisterCustomParseXML(const CustomParser& parser);
    void addDestroyable(const Ref<IDestroy>& object);
    void removeDestroyable(const Ref<IDestroy>& object);

    [[nodiscard]] const Ref<platform::MovieClip>& baseMC() const { return _defaults.baseClip; }
    [[nodiscard]] const Ref<sound::SoundManager>& soundManager() const { return _defaults.soundManager; }
    [[nodiscard]] const Ref<sound::SoundEnqueuer>& soundEnqueuer() const { return _defaults.soundEnqueuer; }
    [[nodiscard]] const Ref<sound::SoundSyncManager>& soundSyncManager() const { return _defaults.soundSyncManager; }
    [[nodiscard]] const Ref<platform::ApplicationDomain>& mainApplicationDomain() const {
        return _defaults.applicationDomain;
    }

    void destroy() override;

private:
    Ref<IAction> createAction(const platform::Xml& element);

    ActionDefaults _defaults;
    std::vector<Ref<IAction>> _actions;
    std::vector<CustomParser> _customParsers;
    std::vector<Ref<IDestroy>> _destroyables;
};

} // namespace zorbel::actions
