// Turns an art clip into a button whose looks and sounds come from data.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Xml.h"
#include "platform/display/MouseEvent.h"

#include <map>
#include <variant>

namespace zorbel::platform {
class DisplayObject;
class DisplayObjectContainer;
class InteractiveObject;
class MovieClip;
} // namespace zorbel::platform

namespace zorbel::sound {
class Sound;
class SoundManager;
} // namespace zorbel::sound

namespace zorbel::actions {
class AbstractAction;
class ActionEvent;
class ActionPlayer;
} // namespace zorbel::actions

namespace zorbel::ui {

class AInteractive;

/// One pointer interaction with an element. It is valid only while it is being handled.
class AInteractiveEvent : public platform::EventOf<AInteractiveEvent> {
public:
    static constexpr std::string_view A_INTERACTIVE_EVENT = "aInteractiveEvent";

    AInteractiveEvent(Ref<AInteractive> element, platform::MouseEvent& mouseEvent)
        : EventOf(A_INTERACTIVE_EVENT, {.bubbles = true}), _element(std::move(element)), _mouseEvent(mouseEvent) {}

    [[nodiscard]] const Ref<AInteractive>& getAInteractive() const { return _element; }
    /// Its type tells the interaction.
    [[nodiscard]] platform::MouseEvent& getMouseEvent() const { return _mouseEvent; }
    [[nodiscard]] bool isClick() const { return _mouseEvent.type() == platform::MouseEvent::CLICK; }

private:
    Ref<AInteractive> _element;
    platform::MouseEvent& _mouseEvent;
};

/// The keys that configure an element (docs/actions.md): the attributes of an XML element, or pairs such as
/// `{{"ID", "back"}, {"over", "OVER"}}`.
struct InteractiveSettings {
    InteractiveSettings() = default;
    InteractiveSettings(platform::Xml element) : attributes(std::move(element)) {}
    InteractiveSettings(std::initializer_list<platform::Xml::Attribute> keys);

    [[nodiscard]] const std::string& operator[](std::string_view key) const { return attributes.attribute(key); }

    platform::Xml attributes;
    /// Takes the pointer input in place of the target; stands in for the key "hitzone".
    Ref<platform::DisplayObjectContainer> hitzone;
    /// Is given the events, which are then not dispatched. Make it with `weakCallback`.
    std::function<void(AInteractiveEvent&)> callback;
};

class IVisible {
public:
    virtual ~IVisible() = default;
    [[nodiscard]] virtual bool getIsVisible() const = 0;
    virtual void setIsVisible(bool visible) = 0;
};

class IEnable {
public:
    virtual ~IEnable() = default;
    [[nodiscard]] virtual bool getIsEnabled() const = 0;
    virtual void setIsEnabled(bool enabled) = 0;
};

/// Reports every pointer interaction as an `AInteractiveEvent`, and never decides what a tap means.
/// An element whose target cannot be found is inert: its operations do nothing.
class AInteractive : public platform::EventDispatcher,
                     public virtual foundation::IRunnable,
                     public IVisible,
                     public IEnable {
public:
    static constexpr std::string_view ID_ATTRIBUTE = "ID";
    static constexpr std::string_view TARGET_ATTRIBUTE = "target";
    static constexpr std::string_view NAME_ATTRIBUTE = "name";
    static constexpr std::string_view DISABLED_ON_START_ATTRIBUTE = "disabledOnStart";
    static constexpr std::string_view HITZONE_ATTRIBUTE = "hitzone";
    static constexpr std::string_view ACTION_PREFFIX_NAME = "act:";
    static constexpr std::string_view DEFAULT_ACTION_NAME = "__def";

    // A look key is one of these labels, after `DISABLED_PREFFIX` and `SOUND_PREFFIX` where they apply.
    static constexpr std::string_view OVER_LABEL = "over";
    static constexpr std::string_view OUT_LABEL = "out";
    static constexpr std::string_view CLICK_LABEL = "click";
    static constexpr std::string_view DCLICK_LABEL = "dClick";
    static constexpr std::string_view DOWN_LABEL = "down";
    static constexpr std::string_view UP_LABEL = "up";
    static constexpr std::string_view IDLE_LABEL = "idle";
    static constexpr std::string_view DISABLED_PREFFIX = "disabled_";
    static constexpr std::string_view SOUND_PREFFIX = "snd_";

    static constexpr std::string_view SOUND_OVER_LABEL = "snd_over";
    static constexpr std::string_view SOUND_OUT_LABEL = "snd_out";
    static constexpr std::string_view SOUND_CLICK_LABEL = "snd_click";
    static constexpr std::string_view SOUND_DCLICK_LABEL = "snd_dClick";
    static constexpr std::string_view SOUND_DOWN_LABEL = "snd_down";
    static constexpr std::string_view SOUND_UP_LABEL = "snd_up";

    static constexpr std::string_view DISABLED_OVER_LABEL = "disabled_over";
    static constexpr std::string_view DISABLED_OUT_LABEL = "disabled_out";
    static constexpr std::string_view DISABLED_CLICK_LABEL = "disabled_click";
    static constexpr std::string_view DISABLED_DCLICK_LABEL = "disabled_dClick";
    static constexpr std::string_view DISABLED_DOWN_LABEL = "disabled_down";
    static constexpr std::string_view DISABLED_UP_LABEL = "disabled_up";
    static constexpr std::string_view DISABLED_IDLE_LABEL = "disabled_idle";

    static constexpr std::string_view DISABLED_SOUND_OVER_LABEL = "disabled_snd_over";
    static constexpr std::string_view DISABLED_SOUND_OUT_LABEL = "disabled_snd_out";
    static constexpr std::string_view DISABLED_SOUND_CLICK_LABEL = "disabled_snd_click";
    static constexpr std::string_view DISABLED_SOUND_DCLICK_LABEL = "disabled_snd_dClick";
    static constexpr std::string_view DISABLED_SOUND_DOWN_LABEL = "disabled_snd_down";
    static constexpr std::string_view DISABLED_SOUND_UP_LABEL = "disabled_snd_up";

    /// The base is the clip to wrap, or the one in which the key "target" is looked up. The player serves "act:" and
    /// "__def" looks and plays labelled segments; the sound manager serves the sound keys.
    void init(const Ref<platform::DisplayObject>& baseTarget, const InteractiveSettings& settings = {},
              Ref<actions::ActionPlayer> actionPlayer = nullptr, Ref<sound::SoundManager> soundManager = nullptr);
    void start() override;
    /// Turns pointer input off and shows the idle look.
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    // While the element is not running, the two setters do nothing: the change is lost, not deferred.
    [[nodiscard]] bool getIsEnabled() const final { return _enabled; }
    void setIsEnabled(bool enabled) final;
    [[nodiscard]] bool getIsVisible() const final { return _visible; }
    void setIsVisible(bool visible) final;

    [[nodiscard]] bool getIsRunning() const { return _running; }
    [[nodiscard]] bool getIsMouseOver() const { return _mouseOver; }
    [[nodiscard]] bool getIsMouseDown() const { return _mouseDown; }
    /// Null in an inert or destroyed element.
    [[nodiscard]] const Ref<platform::InteractiveObject>& getTarget() const { return _target; }
    [[nodiscard]] const std::string& getID() const { return _id; }

protected:
    /// Adds the look groups, once the target is known.
    virtual void createGroups(const InteractiveSettings& settings);
    virtual void onIoHandler(platform::MouseEvent& event);

    /// Reads the keys that begin with the prefix, for looks that are shown on the clip.
    void addGroup(std::string_view prefix, const Ref<platform::DisplayObject>& clip,
                  const std::vector<std::string_view>& labels, const InteractiveSettings& settings);
    /// Runs a group's look for a type of pointer event.
    void performActions(std::string_view prefix, std::string_view eventType);
    /// The container at the path under that key; null when there is none.
    [[nodiscard]] Ref<platform::DisplayObjectContainer> tryExtractMC(const InteractiveSettings& settings,
                                                                     std::string_view key) const;

private:
    struct FrameEntry {
        Ref<platform::MovieClip> clip;
        int frame = 1;
    };

    /// A frame to show, an action to start, or the id of a sound to play.
    using Entry = std::variant<FrameEntry, Ref<actions::AbstractAction>, std::string>;
    using Look = std::vector<Entry>;

    [[nodiscard]] bool findTarget(const Ref<platform::DisplayObject>& baseTarget, std::string_view path);
    void readSound(Look& look, const std::string& soundId);
    void readLook(Look& look, const std::string& key, const Ref<platform::MovieClip>& clip,
                  const InteractiveSettings& settings);
    void readActionLook(Look& look, const std::string& key, const InteractiveSettings& settings);
    /// Empty when the group has no such look.
    [[nodiscard]] Look lookOf(std::string_view prefix, std::string_view label) const;
    [[nodiscard]] std::string_view currentGroup() const { return _enabled ? std::string_view() : DISABLED_PREFFIX; }

    void setInteraction(bool on);
    void run(const Look& look);
    void startAction(const Ref<actions::AbstractAction>& action);
    void stopStartedActions();
    void onActionEnded(const actions::ActionEvent& event);
    void playSound(const std::string& soundId);
    void releaseSound();

    std::string _id;
    Ref<platform::InteractiveObject> _target;
    Ref<platform::DisplayObject> _baseMC;
    /// The hit zone, or else the target.
    Ref<platform::InteractiveObject> _interactionObject;
    std::function<void(AInteractiveEvent&)> _callback;
    /// By look key.
    std::map<std::string, Look, std::less<>> _looks;

    Ref<actions::ActionPlayer> _actionPlayer;
    std::vector<Ref<actions::AbstractAction>> _createdActions;
    std::vector<Ref<actions::AbstractAction>> _startedActions;
    Ref<sound::SoundManager> _soundManager;
    Ref<sound::Sound> _playingSFX;

    bool _readingStopped = false;
    bool _beginsEnabled = true;
    bool _reactsWhileDisabled = false;
    bool _running = false;
    bool _enabled = false;
    bool _visible = true;
    bool _mouseOver = false;
    bool _mouseDown = false;
    bool _hasInteraction = false;
    bool _interactsOnWakeup = false;
};

} // namespace zorbel::ui
