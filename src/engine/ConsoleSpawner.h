// What the engine knows of the debug console, which lies in a layer above it.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/EventDispatcher.h"

#include <optional>

namespace zorbel::platform {
class DisplayObjectContainer;
} // namespace zorbel::platform

namespace zorbel::engine {

/// A life-cycle command given at the console.
class ConsoleEvent : public platform::EventOf<ConsoleEvent> {
public:
    static constexpr std::string_view CONSOLE_EVENT = "consoleEvent";

    static constexpr std::string_view SLEEP = "sleep";
    static constexpr std::string_view WAKEUP = "wakeup";
    static constexpr std::string_view DESTROY = "destroy";
    static constexpr std::string_view GC = "gc";

    explicit ConsoleEvent(std::string_view action, std::optional<std::string> target = {})
        : EventOf(CONSOLE_EVENT, {.cancelable = true}), _action(action), _actionTarget(std::move(target)) {}

    [[nodiscard]] const std::string& getAction() const { return _action; }
    [[nodiscard]] const std::optional<std::string>& getTarget() const { return _actionTarget; }

private:
    std::string _action;
    std::optional<std::string> _actionTarget;
};

/// Dispatches `ConsoleEvent`s.
class IConsole : public platform::EventDispatcher, public virtual foundation::IDestroy {};

/// The engine's own console commands, "goBack" and "displayLevel". `destroy` unregisters them.
class IEngineCommands : public virtual foundation::IDestroy {
public:
    virtual void setGoBackCollID(std::string_view collectionID) = 0;
};

/// The app installs one in the runtime; without it, debug mode has no console.
class ConsoleSpawner {
public:
    struct Spawned {
        Ref<IConsole> console;
        Ref<IEngineCommands> commands;
    };

    virtual ~ConsoleSpawner() = default;

    /// Makes a console in the parent, with its log target added and the engine's commands registered.
    virtual Spawned spawn(const Ref<platform::DisplayObjectContainer>& parent) = 0;
};

} // namespace zorbel::engine
