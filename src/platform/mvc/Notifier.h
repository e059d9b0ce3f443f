// The three roles that send notifications: mediators control views, proxies hold data, commands do one job.
#pragma once

#include "platform/mvc/Notification.h"

namespace zorbel::platform {

class Facade;

/// Reaches the app's facade.
class Notifier : public virtual Object {
public:
    /// Delivers at once, with the sender pinned. Without a facade nobody hears it.
    void sendNotification(std::string_view name, Value body = {}, std::string_view type = {});

protected:
    /// Throws when the app has no facade.
    [[nodiscard]] static Facade& facade();
};

/// Controls a view, and hears the notifications that it lists. A subclass holds its view under its own type.
class Mediator : public Notifier {
public:
    explicit Mediator(std::string_view name) : _mediatorName(name) {}

    [[nodiscard]] virtual std::string getMediatorName() const { return _mediatorName; }
    /// Asked once, at registration.
    [[nodiscard]] virtual std::vector<std::string_view> listNotificationInterests() const { return {}; }
    virtual void handleNotification(const Notification& /*notification*/) {}
    virtual void onRegister() {}
    virtual void onRemove() {}

private:
    std::string _mediatorName;
};

/// Holds data under a name.
class Proxy : public Notifier {
public:
    explicit Proxy(std::string_view name) : _proxyName(name) {}

    [[nodiscard]] const std::string& getProxyName() const { return _proxyName; }
    virtual void onRegister() {}
    virtual void onRemove() {}

private:
    std::string _proxyName;
};

/// Made anew for every notification that it is registered for.
class Command : public Notifier {
public:
    virtual void execute(const Notification& notification) = 0;
};

} // namespace zorbel::platform
