// The hub of the notification framework: it owns the mediators and proxies, and delivers notifications.
#pragma once

#include "platform/core/EventDispatcher.h"
#include "platform/mvc/Notifier.h"

#include <map>

namespace zorbel::platform {

/// The facade made last is the one that notifiers reach. Sends may nest. A send walks a snapshot of the observers in
/// the order of their registration, so a mediator removed during it still hears it, unless it is gone.
class Facade : public EventDispatcher {
public:
    /// Null when the app has none.
    static Ref<Facade> current();

    void sendNotification(std::string_view name, Value body = {}, std::string_view type = {});

    /// Replaces the command registered for that notification, if any.
    template <std::derived_from<Command> C>
    void registerCommand(std::string_view notificationName) {
        registerCommand(notificationName, [] { return create<C>(); });
    }
    void registerCommand(std::string_view notificationName, std::function<Ref<Command>()> make);
    void removeCommand(std::string_view notificationName);
    [[nodiscard]] bool hasCommand(std::string_view notificationName) const;

    /// Replaces a proxy of the same name, without telling it.
    void registerProxy(const Ref<Proxy>& proxy);
    Ref<Proxy> removeProxy(std::string_view name);
    [[nodiscard]] bool hasProxy(std::string_view name) const { return _proxies.contains(name); }

    template <class T = Proxy>
    [[nodiscard]] Ref<T> retrieveProxy(std::string_view name) const {
        const auto found = _proxies.find(name);
        return found == _proxies.end() ? nullptr : refCast<T>(found->second);
    }

    /// Does nothing when the mediator's name is taken.
    void registerMediator(const Ref<Mediator>& mediator);
    Ref<Mediator> removeMediator(std::string_view name);
    [[nodiscard]] bool hasMediator(std::string_view name) const { return _mediators.contains(name); }

    template <class T = Mediator>
    [[nodiscard]] Ref<T> retrieveMediator(std::string_view name) const {
        const auto found = _mediators.find(name);
        return found == _mediators.end() ? nullptr : refCast<T>(found->second);
    }

    /// Forgets every command, mediator and proxy, without telling them.
    void removeAll();

protected:
    void onCreate() override;

private:
    class CommandRunner;

    template <class T>
    using ByName = std::map<std::string, T, std::less<>>;

    void stopObserving(const Ref<Mediator>& observer);

    ByName<Ref<Proxy>> _proxies;
    ByName<Ref<Mediator>> _mediators;
    ByName<Ref<CommandRunner>> _commands;
    ByName<std::vector<WeakRef<Mediator>>> _observers;
};

} // namespace zorbel::platform
