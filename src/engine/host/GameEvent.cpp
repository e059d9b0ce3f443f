/*
 * Sends a request and copies its answer out before the event, a local object, is gone.
 */
#include "engine/host/GameEvent.h"

#include "platform/core/EventDispatcher.h"

namespace zorbel::engine {

platform::Value askHost(platform::EventDispatcher& game, std::string_view action, platform::Value request) {
    GameEvent event(action, std::move(request));
    game.dispatchEvent(event);
    return event.getResponse();
}

} // namespace zorbel::engine
