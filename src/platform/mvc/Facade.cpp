/*
 * Delivers notifications by name to mediators and commands, which share one list of observers per
 * name. The maps of proxies, mediators and commands hold owning references, while the observer
 * lists hold weak ones and keep nobody alive. Removing a mediator or command takes it out of its
 * map first and then out of the lists.
 */
#include "platform/mvc/Facade.h"

#include "platform/core/Runtime.h"

namespace zorbel::platform {
namespace {

// Being weak, this reference does not prolong the facade's life; once it is gone, Facade::current
// gives null.
struct CurrentFacade {
    WeakRef<Facade> facade;
};

// Hands the map's reference over to the caller, or null when the name is unknown.
template <class Map>
typename Map::mapped_type takeOut(Map& map, std::string_view name) {
    const auto found = map.find(name);
    return found == map.end() ? nullptr : std::move(map.extract(found).mapped());
}

} // namespace

/// Stands in the list of observers for a command, which so takes its turn among the mediators.
class Facade::CommandRunner : public Mediator {
public:
    using Mediator::Mediator;

    void handleNotification(const Notification& notification) override { make()->execute(notification); }

    std::function<Ref<Command>()> make;
};

Ref<Facade> Facade::current() {
    return instance<CurrentFacade>().facade.lock();
}

void Facade::onCreate() {
    instance<CurrentFacade>().facade = refTo(this);
}

void Facade::sendNotification(std::string_view name, Value body, std::string_view type) {
    const auto found = _observers.find(name);
    if (found == _observers.end()) {
        return;
    }
    // Keeps the facade alive through the loop, even if an observer drops the last other reference
    // to it.
    const auto pinned = refTo(this);
    const Notification notification{std::string(name), std::move(body), std::string(type)};
    // Handlers may register or remove observers, which would invalidate a loop over the list
    // itself.
    for (const auto& weak : std::vector(found->second)) {
        if (const auto observer = weak.lock()) {
            observer->handleNotification(notification);
        }
    }
}

void Facade::registerCommand(std::string_view notificationName, std::function<Ref<Command>()> make) {
    const std::string name(notificationName);
    // A replaced command keeps its runner, and so its place in the order of observers.
    auto& runner = _commands[name];
    if (!runner) {
        runner = create<CommandRunner>(name);
        _observers[name].emplace_back(runner);
    }
    runner->make = std::move(make);
}

void Facade::removeCommand(std::string_view notificationName) {
    stopObserving(takeOut(_commands, notificationName));
}

bool Facade::hasCommand(std::string_view notificationName) const {
    return _commands.contains(notificationName);
}

void Facade::registerProxy(const Ref<Proxy>& proxy) {
    // Stored before the call, so that onRegister can already retrieve the proxy by name.
    _proxies[proxy->getProxyName()] = proxy;
    proxy->onRegister();
}

Ref<Proxy> Facade::removeProxy(std::string_view name) {
    auto proxy = takeOut(_proxies, name);
    if (proxy) {
        proxy->onRemove();
    }
    return proxy;
}

void Facade::registerMediator(const Ref<Mediator>& mediator) {
    // Must come before the interests are added, or a refused mediator would still be listed as an
    // observer.
    if (!_mediators.emplace(mediator->getMediatorName(), mediator).second) {
        return;
    }
    for (const auto interest : mediator->listNotificationInterests()) {
        _observers[std::string(interest)].emplace_back(mediator);
    }
    // Called last, so a notification sent from onRegister already reaches the mediator.
    mediator->onRegister();
}

Ref<Mediator> Facade::removeMediator(std::string_view name) {
    auto mediator = takeOut(_mediators, name);
    if (mediator) {
        // Comes before onRemove, so what the mediator sends from there no longer reaches it.
        stopObserving(mediator);
        mediator->onRemove();
    }
    return mediator;
}

void Facade::removeAll() {
    _observers.clear();
    _commands.clear();
    _mediators.clear();
    _proxies.clear();
}

void Facade::stopObserving(const Ref<Mediator>& observer) {
    for (auto& [name, observers] : _observers) {
        // Expired entries lock to null, so they are swept out when the observer is null, as when
        // removeCommand finds no command.
        std::erase_if(observers, [&](const auto& weak) { return weak.lock() == observer; });
    }
}

} // namespace zorbel::platform
