// Makes, starts and stops actions from code, on one shared action player, and calls back when they end.
#pragma once

#include "actions/ActionPlayer.h"
#include "actions/parser/ActionDescription.h"

/// The shared state is made by `start`, `createAction` or `setDefaults`; until then the others answer null or false.
namespace zorbel::actions::Player {

/// Is given the action's "complete" or "stopped" event, once, after all of the action's other listeners.
using Callback = std::function<void(const ActionEvent&)>;

/// The type is "play-mc", "stop-mc", "move", "wait", "bezier", "sound-play" or "tween"; any other is refused.
Ref<IAction> createAction(std::string_view type, const InitObject& object);
/// Makes the action and starts it at once.
Ref<IAction> start(std::string_view type, const InitObject& object, Callback callback = {});

/// A run that this cuts short reports nothing.
Ref<IAction> playAction(std::string_view id, Callback callback = {},
                        StartOptions options = {.callLater = false, .stopIfRunning = true});
/// The action's callback is not called.
Ref<IAction> stopAction(std::string_view id, StopOptions options = {.callLater = false});
[[nodiscard]] bool getIsActionStarted(std::string_view id);
[[nodiscard]] Ref<IAction> getAction(std::string_view id);
/// Destroys and forgets the action.
void removeAction(std::string_view id);

/// A player that is handed in gets a new parser, and is not destroyed by `destroy`.
void setDefaults(Ref<ActionPlayer> actionPlayer = nullptr, Ref<sound::SoundManager> soundManager = nullptr);
void sleep();
void wakeUp();
/// Destroys every action made here, without calling back.
void destroy();

} // namespace zorbel::actions::Player
