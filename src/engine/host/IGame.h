// How a host application drives a game, or a story. docs/hosting.md walks through it.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Value.h"

namespace zorbel::platform {
class DisplayObjectContainer;
class Stage;
} // namespace zorbel::platform

namespace zorbel::engine {

/// A game is also a display object, on which it dispatches its `GameEvent`s.
class IGame : public virtual foundation::IRunnable {
public:
    /// The game's assets lie at the base path followed by "assets/".
    virtual void init(platform::Stage& stage, std::string_view basePath) = 0;
    /// Answers an asynchronous call. Returns false when the call's failure handler ran.
    virtual bool aSyncResponse(std::uint32_t callId, const platform::Value& result) = 0;
};

class IStory : public virtual foundation::IDestroy {
public:
    virtual void init(platform::DisplayObjectContainer& container, std::string_view basePath) = 0;
    virtual void start() = 0;
    virtual void sleep() = 0;
    virtual void wakeup(double position) = 0;
};

} // namespace zorbel::engine
