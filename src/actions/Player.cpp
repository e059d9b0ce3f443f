/*
 * Keeps one shared state: the player, the actions by ID, and the callback that waits for each
 * played action. createAction fills the map, making a player first when there is none with a
 * parser; playAction stores the callback and starts the action; onEnded hands the end to that
 * callback. Actions enter the map only once a player exists, and destroy empties the map before it
 * lets the player go, so stopAction and removeAction use the player unchecked.
 */
#include "actions/Player.h"

#include "platform/core/Runtime.h"
#include "sound/enqueuer/SoundEnqueuer.h"

#include <algorithm>

namespace zorbel::actions::Player {

using namespace platform;

namespace {

constexpr std::array<std::string_view, 7> TYPES{"play-mc", "stop-mc", "move", "wait", "bezier", "sound-play", "tween"};
// The lowest priority lets the action's other listeners run first, so onEnded can see whether one
// of them has restarted it.
constexpr ListenerOptions LAST{.priority = std::numeric_limits<int>::min()};

struct Shared : Object {
    void awaitEnd(const Ref<IAction>& action, Callback callback) {
        callbacks[action] = std::move(callback);
        action->addEventListener(ActionEvent::COMPLETE, this, &Shared::onEnded, LAST);
        action->addEventListener(ActionEvent::STOPPED, this, &Shared::onEnded, LAST);
    }

    /// Stops waiting for the action's end, and gives the callback that was waiting.
    Callback forget(const Ref<IAction>& action) {
        action->removeEventListeners(this);
        const auto entry = callbacks.extract(action);
        return entry ? entry.mapped() : Callback();
    }

    void onEnded(const ActionEvent& event) {
        // When an earlier listener has played the action again, the callback is the new run's.
        if (const auto callback = event.action()->isStopped() ? forget(event.action()) : Callback()) {
            // By now the callback is out of the map, so it may play the same action again and
            // leave a new callback there.
            callback(event);
        }
    }

    void retirePlayer() {
        // The field is emptied before destroy runs, so code reached from there finds no player. A
        // player that was handed in is only let go.
        if (const auto retired = std::exchange(player, nullptr); retired && ownsPlayer) {
            retired->destroy();
        }
    }

    Ref<ActionPlayer> player;
    bool ownsPlayer = false;
    std::map<std::string, Ref<IAction>, std::less<>> actions;
    std::map<Ref<IAction>, Callback> callbacks;
};

Shared& shared() {
    return instance<Shared>();
}

void tellAll(void (foundation::ISleepWakeupDestroy::*call)()) {
    if (const auto player = shared().player) {
        (*player.*call)();
    }
    // Walks a copy, since an action may add or remove others while it is being told.
    for (const auto& entry : std::map(shared().actions)) {
        (*entry.second.*call)();
    }
}

} // namespace

Ref<IAction> createAction(std::string_view type, const InitObject& object) {
    if (std::ranges::find(TYPES, type) == TYPES.end()) {
        throw ArgumentError("Unknown action type[" + std::string(type) + "]!");
    }
    if (!shared().player || !shared().player->getXMLParser()) {
        setDefaults();
    }
    auto& parser = *shared().player->getXMLParser();
    if (type == "sound-play" && !parser.soundManager()) {
        throw ArgumentError("You must set the SoundManager");
    }
    auto action = ElementParser::findDefault(type)->makeAction(object, parser);
    shared().player->registerAction(action);
    shared().actions[action->getID()] = action;
    return action;
}

Ref<IAction> start(std::string_view type, const InitObject& object, Callback callback) {
    return playAction(createAction(type, object)->getID(), std::move(callback));
}

Ref<IAction> playAction(std::string_view id, Callback callback, StartOptions options) {
    auto action = options.stopIfRunning ? stopAction(id) : getAction(id);
    if (action && shared().player) {
        // Registered before the start, so an action that ends while startAction is still running
        // is reported too.
        shared().awaitEnd(action, std::move(callback));
        shared().player->startAction(action, options);
    }
    return action;
}

Ref<IAction> stopAction(std::string_view id, StopOptions options) {
    auto action = getAction(id);
    if (action) {
        shared().forget(action);
        shared().player->stopAction(action, options);
    }
    return action;
}

bool getIsActionStarted(std::string_view id) {
    return shared().player && shared().player->isActionStarted(id);
}

Ref<IAction> getAction(std::string_view id) {
    const auto found = shared().actions.find(id);
    return found == shared().actions.end() ? nullptr : found->second;
}

void removeAction(std::string_view id) {
    const auto action = getAction(id);
    if (!action) {
        return;
    }
    shared().forget(action);
    // The id parameter may be a view of the key erased here, as it is when destroy calls, so it
    // must not be read after this line.
    shared().actions.erase(action->getID());
    if (shared().player->getAction(action)) {
        shared().player->unregisterAction(action);
    }
    action->destroy();
}

void setDefaults(Ref<ActionPlayer> actionPlayer, Ref<sound::SoundManager> soundManager) {
    auto& state = shared();
    if (!actionPlayer || actionPlayer != state.player) {
        // Must come before ownsPlayer is set, because it reads that flag for the outgoing player.
        state.retirePlayer();
        state.ownsPlayer = actionPlayer == nullptr;
        state.player = state.ownsPlayer ? create<ActionPlayer>() : std::move(actionPlayer);
    }
    auto enqueuer = soundManager ? create<sound::SoundEnqueuer>(soundManager) : nullptr;
    state.player->setDefaults({.soundManager = std::move(soundManager), .soundEnqueuer = std::move(enqueuer)});
    // Actions made earlier are registered with the player now in use, so they can still be started
    // by ID.
    for (const auto& entry : state.actions) {
        state.player->registerAction(entry.second);
    }
}

void sleep() {
    tellAll(&foundation::ISleepWakeupDestroy::sleep);
}

void wakeUp() {
    tellAll(&foundation::ISleepWakeupDestroy::wakeup);
}

void destroy() {
    // Emptied up front, so that an action ending because another is removed calls nobody back.
    shared().callbacks.clear();
    while (!shared().actions.empty()) {
        removeAction(shared().actions.begin()->first);
    }
    shared().retirePlayer();
}

} // namespace zorbel::actions::Player
