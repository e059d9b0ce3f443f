/*
 * Turns the mouse events of a display object into looks, sounds and reports to its owner. init
 * reads the settings into _looks, a table keyed by group prefix and state label, whose entries are
 * still frames, actions or sound ids. Once start has enabled the element, setInteraction attaches
 * onIoHandler, which runs the look for the event and then reports to the callback or, without one,
 * to the listeners. Started actions are kept in _startedActions until they end or the next entry
 * stops them. Outside code can run during many of these calls and may destroy the element, so they
 * pin it and test _target again afterwards.
 */
#include "ui/interactive/AInteractive.h"

#include "actions/ActionPlayer.h"
#include "actions/clip/ClipActions.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Numbers.h"
#include "platform/core/Overloaded.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/display/MovieClip.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace zorbel::ui {

using namespace platform;
using actions::ActionEvent;
using actions::IAction;
namespace MovieClipHelpers = foundation::MovieClipHelpers;

namespace {

struct EventKind {
    std::string_view type;
    std::string_view label;
};

// One table decides which labels are read, which events are listened to and which label an event
// maps to. performActions uses its search result unchecked, so a type that onIoHandler listens to
// must have a row here.
constexpr std::array<EventKind, 6> EVENT_KINDS{{
    {MouseEvent::ROLL_OVER, AInteractive::OVER_LABEL},
    {MouseEvent::ROLL_OUT, AInteractive::OUT_LABEL},
    {MouseEvent::CLICK, AInteractive::CLICK_LABEL},
    {MouseEvent::DOUBLE_CLICK, AInteractive::DCLICK_LABEL},
    {MouseEvent::MOUSE_DOWN, AInteractive::DOWN_LABEL},
    {MouseEvent::MOUSE_UP, AInteractive::UP_LABEL},
}};

struct IdCounter {
    int last = 0;
};

Ref<foundation::Logger> logger() {
    return foundation::LogFactory::getLogger("AInteractive");
}

std::string keyOf(std::string_view prefix, std::string_view label) {
    return std::string(prefix).append(label);
}

std::string soundKeyOf(std::string_view prefix, std::string_view label) {
    return keyOf(prefix, AInteractive::SOUND_PREFFIX).append(label);
}

/// Negative when the value names no frame of the clip.
int frameOf(std::string_view value, const Ref<MovieClip>& clip) {
    if (!clip) {
        return -1;
    }
    // A value that parses as a number is taken as a frame number; anything else is looked up as a
    // frame label.
    const double number = parseFloat(value);
    return std::isnan(number) ? MovieClipHelpers::label2Frame(clip, value) : toInt(number);
}

/// The frame before the next label, or else the clip's last.
int segmentEnd(const MovieClip& clip, int frame) {
    // The binary search needs the labels in ascending order of frame. With labels at 1, 10 and 20
    // in a clip of 30 frames, a segment from 10 ends at 19 and one from 20 ends at 30.
    const auto& labels = clip.currentLabels();
    const auto next = std::ranges::upper_bound(labels, frame, {}, &FrameLabel::frame);
    return next == labels.end() ? clip.totalFrames() : next->frame - 1;
}

} // namespace

InteractiveSettings::InteractiveSettings(std::initializer_list<Xml::Attribute> keys)
    : attributes(Xml::element("aInt")) {
    for (const auto& key : keys) {
        attributes.setAttribute(key.name, key.value);
    }
}

void AInteractive::init(const Ref<DisplayObject>& baseTarget, const InteractiveSettings& settings,
                        Ref<actions::ActionPlayer> actionPlayer, Ref<sound::SoundManager> soundManager) {
    if (!baseTarget) {
        throw ArgumentError("You must provide a target or a baseMC from which the target will be extracted!");
    }
    // Without a target the rest of the set-up is skipped. start then leaves _running false, and
    // the element ignores attempts to enable or show it.
    if (!findTarget(baseTarget, settings[TARGET_ATTRIBUTE])) {
        return;
    }
    _id = settings[ID_ATTRIBUTE];
    if (_id.empty()) {
        // The first element without an id becomes AInt_1, as the counter is raised before it is
        // read.
        _id = "AInt_" + std::to_string(++instance<IdCounter>().last);
    }
    _actionPlayer = std::move(actionPlayer);
    _soundManager = std::move(soundManager);
    _callback = settings.callback;
    _beginsEnabled = settings[DISABLED_ON_START_ATTRIBUTE] != "true";
    _enabled = !_beginsEnabled; // so that the start is a real change

    // A hit zone given as an object wins over one given as a path, and the target itself serves
    // when neither yields anything.
    _interactionObject = settings.hitzone ? settings.hitzone : tryExtractMC(settings, HITZONE_ATTRIBUTE);
    if (!_interactionObject) {
        _interactionObject = _target;
    }
    createGroups(settings);
}

bool AInteractive::findTarget(const Ref<DisplayObject>& baseTarget, std::string_view path) {
    try {
        // An empty path makes the base itself the target.
        _target = refCast<InteractiveObject>(path.empty() ? baseTarget : MovieClipHelpers::extract(baseTarget, path));
        _baseMC = baseTarget;
    } catch (const Error&) {
        logger()->fatal("Could not obtain a valid target! Will skip");
    }
    return _target != nullptr;
}

Ref<DisplayObjectContainer> AInteractive::tryExtractMC(const InteractiveSettings& settings,
                                                       std::string_view key) const {
    const auto& path = settings[key];
    try {
        return path.empty() ? nullptr : refCast<DisplayObjectContainer>(MovieClipHelpers::extract(_baseMC, path));
    } catch (const Error&) {
        logger()->error("Could not obtain a vaild hitzone for path[{}]", path);
        return nullptr;
    }
}

void AInteractive::createGroups(const InteractiveSettings& settings) {
    std::vector<std::string_view> labels{IDLE_LABEL};
    for (const auto& kind : EVENT_KINDS) {
        labels.push_back(kind.label);
        // One look or sound for a disabled mouse event is enough to keep the element listening
        // while it is disabled. The idle label is not part of this loop, because a resting look
        // needs no mouse events.
        _reactsWhileDisabled = _reactsWhileDisabled || !settings[keyOf(DISABLED_PREFFIX, kind.label)].empty() ||
                               !settings[soundKeyOf(DISABLED_PREFFIX, kind.label)].empty();
    }
    addGroup({}, _target, labels, settings);
    addGroup(DISABLED_PREFFIX, _target, labels, settings);
}

void AInteractive::addGroup(std::string_view prefix, const Ref<DisplayObject>& clip,
                            const std::vector<std::string_view>& labels, const InteractiveSettings& settings) {
    for (const auto label : labels) {
        const auto key = keyOf(prefix, label);
        // Once a needed player or sound manager turns out to be missing, _readingStopped ends the
        // reading for this group and the next. Looks read before that are kept.
        if (!settings[key].empty() && !_readingStopped) {
            readLook(_looks[key], key, refCast<MovieClip>(clip), settings);
        }
    }
    for (const auto label : labels) {
        // Sounds are read in a second pass, after this group's looks, so a missing sound manager
        // does not cost the group its looks. The idle state gets no sound.
        const auto& soundId = settings[soundKeyOf(prefix, label)];
        if (!soundId.empty() && label != IDLE_LABEL && !_readingStopped) {
            readSound(_looks[keyOf(prefix, label)], soundId);
        }
    }
    // A button that looks pressed must come up again.
    if (!lookOf(prefix, DOWN_LABEL).empty() && lookOf(prefix, UP_LABEL).empty()) {
        // The over look comes first, as the pointer is still on the element when the button is let
        // go.
        const auto over = lookOf(prefix, OVER_LABEL);
        _looks[keyOf(prefix, UP_LABEL)] = over.empty() ? lookOf(prefix, IDLE_LABEL) : over;
    }
}

void AInteractive::readSound(Look& look, const std::string& soundId) {
    if (_soundManager) {
        look.insert(look.begin(), soundId); // first, since every entry stops the action of the one before
    } else {
        logger()->error("Trying to play a sound as an AInteractive action, but no ISoundManager given!");
        _readingStopped = true;
    }
}

void AInteractive::readLook(Look& look, const std::string& key, const Ref<MovieClip>& clip,
                            const InteractiveSettings& settings) {
    const auto& value = settings[key];
    if (contains(value, ACTION_PREFFIX_NAME) || value == DEFAULT_ACTION_NAME) {
        readActionLook(look, key, settings);
        return;
    }
    const int frame = frameOf(value, clip);
    // This test has to come before segmentEnd, which dereferences the clip: a missing clip also
    // gives a negative frame.
    if (frame < 0) {
        // A segment of a single frame, or an element without a player, gets a still frame. If
        // labels stand at 10 and 11, the segment from 10 ends at 10 and is shown still; if the
        // next one stands at 20, an action covers 10 to 19.
        logger()->error("The label/frame provided for action[{}] does not exist!", key);
    } else if (!_actionPlayer || segmentEnd(*clip, frame) <= frame) {
        look.emplace_back(FrameEntry{clip, frame});
    } else {
        const Ref<IAction> segment = create<actions::MCPlayAction>("", clip, segmentEnd(*clip, frame), 1, frame);
        _actionPlayer->registerAction(segment);
        // Segments made here belong to the element, and destroy unregisters and destroys them.
        // Actions fetched by id in readActionLook are not listed, so they outlive it.
        _createdActions.push_back(segment);
        look.emplace_back(segment);
    }
}

void AInteractive::readActionLook(Look& look, const std::string& key, const InteractiveSettings& settings) {
    if (!_actionPlayer) {
        logger()->error("No action player given!");
        _readingStopped = true;
        return;
    }
    const bool isDefault = settings[key] == DEFAULT_ACTION_NAME;
    if (isDefault && settings[NAME_ATTRIBUTE].empty()) {
        logger()->error("Default action name requested, but no name preffix was given for the target!");
        return;
    }
    // A default id joins the name attribute and the key: "menu_" and "over" give "menu_over". An
    // explicit value loses as many leading characters as the action prefix has.
    const auto id = isDefault ? settings[NAME_ATTRIBUTE] + key : settings[key].substr(ACTION_PREFFIX_NAME.size());
    if (auto action = _actionPlayer->getAction(id)) {
        look.emplace_back(std::move(action));
    } else if (isDefault) {
        logger()->error("Default action name created [{}] for state[{}] is invalid!", id, key);
    } else {
        logger()->error("Action name given[{}] for state[{}] is invalid!", id, key);
    }
}

// Returns a copy, so a look that is being run stays intact when a listener calls destroy and
// clears the table.
AInteractive::Look AInteractive::lookOf(std::string_view prefix, std::string_view label) const {
    const auto found = _looks.find(keyOf(prefix, label));
    return found == _looks.end() ? Look() : found->second;
}

void AInteractive::start() {
    _running = _target != nullptr;
    // _running must be set by now, since setIsEnabled ignores calls on an element that is not
    // running.
    setIsEnabled(_beginsEnabled);
}

void AInteractive::sleep() {
    const auto pinned = refTo(this);
    _running = false;
    if (_hasInteraction) {
        // setInteraction is about to clear _hasInteraction, so wakeup needs this note to tell an
        // element that was listening from one that was not.
        _interactsOnWakeup = true;
        setInteraction(false);
    }
    // Walks a copy, because an action that ends during the call is erased from _startedActions by
    // onActionEnded.
    std::ranges::for_each(std::vector(_startedActions), &IAction::sleep);
    if (_playingSFX) {
        _playingSFX->sleep();
    }
    // An idle look with entries replaces whatever was started. An empty one changes nothing, and
    // the sleeping actions wait for wakeup.
    run(lookOf(currentGroup(), IDLE_LABEL));
}

void AInteractive::wakeup() {
    _running = _target != nullptr;
    if (std::exchange(_interactsOnWakeup, false)) {
        setInteraction(true);
    }
    std::ranges::for_each(std::vector(_startedActions), &IAction::wakeup);
    if (_playingSFX) {
        _playingSFX->wakeup();
    }
}

void AInteractive::destroy() {
    const auto pinned = refTo(this);
    _running = false;
    // Comes before the target and the looks are dropped, so that a roll-out sent from here can
    // still run its look and be reported.
    setInteraction(false);
    _target.reset();
    _baseMC.reset();
    _interactionObject.reset();
    _looks.clear();
    _callback = nullptr;

    // With the player out of the member, startAction can start nothing new while the actions are
    // being stopped.
    const auto player = std::exchange(_actionPlayer, nullptr);
    stopStartedActions();
    for (const auto& action : std::exchange(_createdActions, {})) {
        // The player needs no null check: segments are created only when there is one, and a
        // second destroy finds the list empty.
        player->unregisterAction(action);
        action->destroy();
    }
    releaseSound();
    _soundManager.reset();
}

void AInteractive::setIsEnabled(bool enabled) {
    if (!_running || enabled == _enabled) {
        return;
    }
    const auto pinned = refTo(this);
    _enabled = enabled;
    setInteraction(enabled || _reactsWhileDisabled);
    // Turning the interaction off can send a roll-out whose listener sets the state back. That
    // inner call has then run the right idle look already.
    if (_enabled == enabled) {
        run(lookOf(currentGroup(), IDLE_LABEL));
    }
}

void AInteractive::setIsVisible(bool visible) {
    if (!_running || visible == _visible) {
        return;
    }
    const auto pinned = refTo(this);
    _visible = visible;
    _target->setVisible(visible);
    // A hidden element does not listen at all; one shown again listens under the same condition as
    // in setIsEnabled.
    setInteraction(visible && (_enabled || _reactsWhileDisabled));
}

void AInteractive::setInteraction(bool on) {
    // The local reference keeps the object alive if a listener of the roll-out destroys the
    // element and so empties the member.
    const auto object = _interactionObject;
    // The new state is stored before any event goes out, so a nested call sees it and a repeated
    // one returns here.
    if (!object || std::exchange(_hasInteraction, on) == on) {
        return;
    }
    if (on) {
        for (const auto& kind : EVENT_KINDS) {
            object->addEventListener(kind.type, this, &AInteractive::onIoHandler);
        }
        MovieClipHelpers::enableMouseInteraction(object);
        return;
    }
    // No real roll-out would arrive once the listeners are gone. This one is sent while they are
    // still attached, so that the hover state is cleared and the out look runs.
    if (_mouseOver) {
        object->dispatchEvent(MouseEvent(MouseEvent::ROLL_OUT));
    }
    if (!_hasInteraction) { // unless a listener of the roll-out turned it on again
        MovieClipHelpers::removeMouseInteraction(object);
        for (const auto& kind : EVENT_KINDS) {
            object->removeEventListener(kind.type, this, &AInteractive::onIoHandler);
        }
    }
}

void AInteractive::onIoHandler(MouseEvent& event) {
    const auto& type = event.type();
    const bool rollsOut = type == MouseEvent::ROLL_OUT;
    _mouseOver = type == MouseEvent::ROLL_OVER || (_mouseOver && !rollsOut);
    // Rolling out ends a press too: press, slide off and let go elsewhere leaves this false from
    // the moment of sliding off.
    _mouseDown = type == MouseEvent::MOUSE_DOWN || (_mouseDown && !rollsOut && type != MouseEvent::MOUSE_UP);
    performActions(currentGroup(), type);
    // Stopping or starting actions may have led to destroy, and a destroyed element sends no
    // report.
    if (!_target) {
        return;
    }
    AInteractiveEvent report(refTo(this), event);
    // Calls a copy, because the callback may destroy the element, which clears the member while
    // the call is still going on.
    if (const auto callback = _callback) {
        callback(report);
    } else {
        dispatchEvent(report);
    }
}

void AInteractive::performActions(std::string_view prefix, std::string_view eventType) {
    const auto label = std::ranges::find(EVENT_KINDS, eventType, &EventKind::type)->label;
    // A missing look matters only for a roll-out, which falls back to the idle look. For other
    // events an empty look runs as nothing and leaves the current action playing.
    if (const auto look = lookOf(prefix, label); !look.empty() || label != OUT_LABEL) {
        run(look);
        return;
    }
    const auto idle = lookOf(prefix, IDLE_LABEL);
    if (prefix.empty() && !idle.empty()) {
        // Whoever started it: the element's own actions are stopped anyway.
        for (const auto& entry : lookOf(prefix, OVER_LABEL)) {
            if (const auto* const action = std::get_if<Ref<IAction>>(&entry)) {
                (*action)->stop();
            }
        }
    }
    run(idle);
}

void AInteractive::run(const Look& look) {
    for (const auto& entry : look) {
        // Happens before each entry, so a look with several actions ends up with just the last one
        // running. Sounds are not affected.
        stopStartedActions();
        if (!_target) {
            return;
        }
        std::visit(Overloaded{[](const FrameEntry& shown) { shown.clip->gotoAndStop(shown.frame); },
                              [this](const Ref<IAction>& action) { startAction(action); },
                              [this](const std::string& soundId) { playSound(soundId); }},
                   entry);
    }
}

void AInteractive::startAction(const Ref<IAction>& action) {
    // Stopped before the listeners are attached, so this stop does not reach onActionEnded.
    action->stop();
    if (const auto player = _actionPlayer) {
        // Listed before it starts, so that an action which ends at once is found and erased by
        // onActionEnded.
        _startedActions.push_back(action);
        action->addEventListener(ActionEvent::COMPLETE, this, &AInteractive::onActionEnded);
        action->addEventListener(ActionEvent::STOPPED, this, &AInteractive::onActionEnded);
        player->startAction(action, {.callLater = false, .stopIfRunning = true});
    }
}

void AInteractive::stopStartedActions() {
    // The list is taken out of the member and the listeners are removed before each stop, so
    // nothing changes the list while it is being walked.
    for (const auto& action : std::exchange(_startedActions, {})) {
        action->removeEventListeners(this);
        action->stop();
    }
}

void AInteractive::onActionEnded(const ActionEvent& event) {
    // Events passed on from another action are ignored, and so is an action that is running again
    // by the time the event arrives.
    if (const auto& action = event.action(); action == event.currentTarget() && action->isStopped()) {
        action->removeEventListeners(this);
        std::erase(_startedActions, action);
    }
}

void AInteractive::playSound(const std::string& soundId) {
    // One sound at a time: the one still playing is let go before the next starts.
    releaseSound();
    _playingSFX = _soundManager ? _soundManager->playSFX(soundId) : nullptr;
    if (_playingSFX) {
        _playingSFX->addEventListener(sound::SoundEvent::COMPLETE, this, &AInteractive::releaseSound);
    }
}

void AInteractive::releaseSound() {
    // The member is emptied and the listener removed before the sound is destroyed, so a
    // completion sent by that cannot come back here.
    if (const auto playing = std::exchange(_playingSFX, nullptr)) {
        playing->removeEventListeners(this);
        playing->destroy();
    }
}

} // namespace zorbel::ui
